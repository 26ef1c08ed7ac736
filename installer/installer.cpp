// The installer program.

#include "InstallerMain.h"

int main(int argc, char** argv) { return Setup::InstallerMain(argc, argv); }
