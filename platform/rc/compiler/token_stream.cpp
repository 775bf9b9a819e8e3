/*
 * Feeds tokens one at a time and replaces macro calls only when the caller asks. Expansions go
 * into pending_, which is read before the source tokens, so peeking, reading and the expansion
 * loop all see one sequence. Each replacement is put back at the front and scanned again, so
 * nested calls unfold step by step.
 */
#include "rc/compiler/token_stream.h"

#include <algorithm>

namespace pm::rc {

namespace {

// Bounds the work of a self-feeding macro set.
constexpr std::size_t kMaxExpansions = 100000;

bool hidden_in(const Token& t, const std::string& name) {
    return std::find(t.hidden.begin(), t.hidden.end(), name) != t.hidden.end();
}

}  // namespace

// Both arguments are kept by reference and must outlive the stream. The end token copies the last
// token's position, so an error at the end of input still names a file and line.
TokenStream::TokenStream(const std::vector<Token>& tokens, const MacroTable& macros)
    : tokens_(tokens), macros_(macros) {
    if (!tokens.empty()) {
        end_.file = tokens.back().file;
        end_.line = tokens.back().line;
    }
}

const Token& TokenStream::at(std::size_t k) {
    if (k < pending_.size())
        return pending_[k];
    k -= pending_.size();
    if (index_ + k < tokens_.size())
        return tokens_[index_ + k];
    return end_;
}

const Token& TokenStream::peek() {
    return at(0);
}
const Token& TokenStream::peek_second() {
    return at(1);
}

Token TokenStream::next() {
    if (!pending_.empty()) {
        Token t = std::move(pending_.front());
        pending_.pop_front();
        return t;
    }
    if (index_ < tokens_.size())
        return tokens_[index_++];
    return end_;
}

const Token& TokenStream::peek_expanded() {
    for (;;) {
        const Token& t = peek();
        if (t.kind != Token::Kind::identifier || hidden_in(t, t.text))
            return t;
        auto it = macros_.find(t.text);
        if (it == macros_.end())
            return t;
        const Macro& m = it->second;
        if (m.function_like && !peek_second().is("("))
            return t;
        // The count runs over the stream's whole life and is not reset between calls.
        if (++expansions_ > kMaxExpansions)
            throw CompileError(t, "macro expansion too deep");

        // Taken by value: from here on pending_ changes, and the reference t must not be used
        // again.
        const Token call = next();
        std::vector<std::string> hidden = call.hidden;
        // Body tokens carry the names already expanded, so with A defined as A + 1 the inner A
        // stays as written.
        hidden.push_back(call.text);

        std::vector<std::vector<Token>> args;
        if (m.function_like) {
            next();  // "("
            args.emplace_back();
            int depth = 0;
            for (;;) {
                Token a = next();
                if (a.kind == Token::Kind::end)
                    throw CompileError(call, "missing ')' in the use of macro '" + call.text + "'");
                if (a.is("("))
                    ++depth;
                // In F((1,2),3) the inner parentheses raise and lower depth, so the arguments are
                // (1,2) and 3.
                if (a.is(")") && depth-- == 0)
                    break;
                if (a.is(",") && depth == 0) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(std::move(a));
            }
            // F() first collects one empty argument. A macro without parameters needs none, while
            // one with a single parameter keeps it.
            if (m.params.empty() && args.size() == 1 && args[0].empty())
                args.clear();
            if (args.size() != m.params.size())
                throw CompileError(call, "macro '" + call.text + "' takes " +
                                             std::to_string(m.params.size()) +
                                             " arguments, given " + std::to_string(args.size()));
        }

        std::vector<Token> out;
        for (const Token& b : m.body) {
            auto p = b.kind == Token::Kind::identifier
                         ? std::find(m.params.begin(), m.params.end(), b.text)
                         : m.params.end();
            if (p != m.params.end()) {
                // Arguments go in unexpanded and keep their own positions; a later round of the
                // loop expands them.
                for (const Token& a : args[static_cast<std::size_t>(p - m.params.begin())])
                    out.push_back(a);
                continue;
            }
            Token copy = b;
            copy.file = call.file;  // errors point at the use, not the header
            copy.line = call.line;
            copy.hidden.insert(copy.hidden.end(), hidden.begin(), hidden.end());
            out.push_back(std::move(copy));
        }
        pending_.insert(pending_.begin(), out.begin(), out.end());
    }
}

}  // namespace pm::rc
