// The installer program.

#include "installer/InstallerMain.h"

int main(int argc, char** argv) { return Setup::InstallerMain(argc, argv); }
