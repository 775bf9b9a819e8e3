// A cursor over tokens that expands macros on request: the parser reads
// keywords as written and asks for expansion where an expression begins.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "rc/compiler/source_reader.h"

namespace pm::rc {

class TokenStream {
  public:
    TokenStream(const std::vector<Token>& tokens, const MacroTable& macros);

    // The next token as written (an end token past the last one).
    const Token& peek();
    // The token after the next one, as written.
    const Token& peek_second();
    Token next();
    bool at_end() { return peek().kind == Token::Kind::end; }
    const MacroTable& macros() const { return macros_; }

    // Expands macros at the front until the next token is not a macro call;
    // answers that token. Throws CompileError on a malformed call.
    const Token& peek_expanded();

  private:
    const Token& at(std::size_t k);

    const std::vector<Token>& tokens_;
    const MacroTable& macros_;
    std::size_t index_ = 0;
    std::deque<Token> pending_;  // expansions, read before tokens_[index_]
    Token end_;
    std::size_t expansions_ = 0;
};

}  // namespace pm::rc
