/*
 * Hands the command line to PackMain and returns its exit code.
 */
#include <cstdio>

#include "pack/pack_program.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  return bldosrt::PackMain(bldosrt::CommandLineArguments(argc, argv), stdout, stderr);
}
