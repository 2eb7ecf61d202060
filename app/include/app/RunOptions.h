#pragma once
// The desktop app's command line: window or headless, run length, screenshot, folders.

#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  bool window = false;       // open a real window (default when a display is present)
  bool windowGiven = false;  // --window or --headless was on the command line
  double seconds = 5;        // headless: simulated seconds to run
  std::string screenshot;    // headless: PNG written at the end
  std::string writable;      // writable folder; empty: the engine's default
  std::string cloudConfig;   // cloud settings file; empty: the default place
  bool offline = false;      // no cloud settings at all
  // Opens the drawing page for this page number (0 free drawing, 1 to 19 a story page) right
  // after launch instead of following the road from the logo; -1 follows the road.
  int drawPage = -1;
  // Opens story page 1 to 19 in story mode right after launch, with the newest drawing in
  // "my/" (or none); -1 follows the road.
  int storyPage = -1;
  bool help = false;

  // Parses argv[1..]; nullopt with `error` set for an unknown or malformed option.
  static std::optional<RunOptions> parse(const std::vector<std::string>& args, std::string& error);
  // The cloud settings file when none is given: $VUMBO_CLOUD_CONFIG, else the stand-in's
  // settings under $XDG_DATA_HOME (or ~/.local/share)/vumbo/standin/cloud.json.
  static std::string defaultCloudConfig();
  static const char* usage();
};
