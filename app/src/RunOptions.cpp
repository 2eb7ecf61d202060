/*
 * Turns the command line and a few environment variables into one filled RunOptions. The arguments
 * are walked once from left to right, so a repeated option keeps its last value, and the first bad
 * one ends the walk with a message. Conflicts between options and the choice of the cloud settings
 * file are settled after the walk, so the order of the options does not matter there.
 */
#include "app/RunOptions.h"

#include <cmath>
#include <cstdlib>

std::optional<RunOptions> RunOptions::parse(const std::vector<std::string>& args,
                                            std::string& error) {
  RunOptions o;
  const char* display = std::getenv("DISPLAY");
  // An unset and an empty DISPLAY both mean headless; --window or --headless overrides this.
  o.window = display && *display;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop does not read
    // it again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--window") {
      o.window = o.windowGiven = true;
    } else if (a == "--headless") {
      o.window = false;
      o.windowGiven = true;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      // The test of *end refuses trailing text such as "5s". NaN needs isfinite, because it would
      // pass both range comparisons.
      if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 86400) {
        error = "--seconds wants a number from 0 to 86400, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--writable") {
      if (!value(o.writable)) return std::nullopt;
    } else if (a == "--cloud-config") {
      if (!value(o.cloudConfig)) return std::nullopt;
    } else if (a == "--draw") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 0 || n > 19) {
        error = "--draw wants a page number from 0 to 19, not \"" + v + "\"";
        return std::nullopt;
      }
      o.drawPage = static_cast<int>(n);
    } else if (a == "--page") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 19) {
        error = "--page wants a story page number from 1 to 19, not \"" + v + "\"";
        return std::nullopt;
      }
      o.storyPage = static_cast<int>(n);
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Both start at -1, so 0 or more means the option was given.
  if (o.drawPage >= 0 && o.storyPage >= 0) {
    error = "--draw and --page cannot both be given";
    return std::nullopt;
  }
  // --offline wins over --cloud-config wherever the two stand.
  if (o.offline) {
    o.cloudConfig.clear();
  } else if (o.cloudConfig.empty()) {
    o.cloudConfig = defaultCloudConfig();
  }
  return o;
}

std::string RunOptions::defaultCloudConfig() {
  // A variable that is set but empty counts as unset, here and below.
  if (const char* p = std::getenv("VUMBO_CLOUD_CONFIG"); p && *p) return p;
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    return "";
  }
  return base + "/vumbo/standin/cloud.json";
}

const char* RunOptions::usage() {
  return "usage: vumbo [--window | --headless] [--seconds N] [--screenshot FILE]\n"
         "             [--writable DIR] [--cloud-config FILE | --offline]\n"
         "             [--draw PAGE | --page N]\n";
}
