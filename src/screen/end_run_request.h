#pragma once

#include <string>

namespace bldosrt {

// How the layers below the run driver end the run: the player pressed Esc at a question or after
// a fatal error. The run driver catches it and ends through EndRun with these exit arguments
// (" /stop"), which appends the exit line; nothing processed so far is undone.
struct EndRunRequest {
  std::string exit_arguments;
};

[[noreturn]] inline void RequestEndRun(std::string exit_arguments) {
  throw EndRunRequest{std::move(exit_arguments)};
}

inline constexpr const char* kStopArguments = " /stop";

}  // namespace bldosrt
