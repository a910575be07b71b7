/*
 * Hands the command line to ProgramMain and returns its result as the exit code.
 */
#include "driver/program_main.h"

int main(int argc, char** argv) { return bldosrt::ProgramMain(argc, argv); }
