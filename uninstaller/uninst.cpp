// The uninstaller program.

#include "uninstaller/UninstMain.h"

int main(int argc, char** argv) { return Uninst::UninstMain(argc, argv); }
