// vumbo-standin: the local HTTPS stand-in of the cloud service.
//   vumbo-standin --data DIR [--port N] [--exit-on-stdin-eof]
#include "standin/StandinMain.h"

int main(int argc, char** argv) {
  return standin::standinMain(argc, argv);
}
