// kovra-find: Kovra Find on a device folder.

#include "tools/kovra-find/front_end.h"

int main(int argc, char** argv) {
  return kovra::RunKovraFind(argc, argv);
}
