#pragma once

#include <cstdint>

#include "compiler/compiler_context.h"

namespace bldosrt {

// The global that holds the value. A pending value is computed into a new temporary first.
std::uint16_t Materialize(CompilerContext& context, ExprValue& value);

// The return-value rescue: when the holder moves on, or the value that held it is consumed.
void MoveReturnHolder(CompilerContext& context, const ExprValue& from, ExprValue* to);

// assignment: logic [ "=" assignment ]
void ParseExpression(CompilerContext& context, ExprValue& value);

// "(" [ argument { "," argument } ] ")"  where an argument is a field name or an expression
// Emits the call of the function held in `function_global`, every argument copied as three words.
void EmitCall(CompilerContext& context, std::uint16_t function_global);

// Counts one level of nesting for as long as it lives; a patch nested deeper than the compiler
// goes is refused instead of exhausting the stack.
class NestingGuard {
 public:
  explicit NestingGuard(CompilerContext& context);
  ~NestingGuard() { --context_.nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  CompilerContext& context_;
};

}  // namespace bldosrt
