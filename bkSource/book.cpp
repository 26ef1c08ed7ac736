// The contact list program.

#include "bkSource/BookMain.h"

int main(int argc, char** argv) { return BookMain(argc, argv); }
