#pragma once

namespace standin {

// The program: parses --data DIR, --port N and --exit-on-stdin-eof, prepares the data folder,
// serves, and prints exactly one line "port N" to stdout once it accepts connections. Returns
// the exit status (0 after SIGTERM, SIGINT or, when asked, the end of stdin).
int standinMain(int argc, char** argv);

}  // namespace standin
