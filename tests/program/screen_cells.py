"""The cells of a tmux capture taken with escapes (capture-pane -e): each row a
list of (character, attributes) pairs, the attributes as a sorted tuple of
(name, value): fg and bg (an SGR colour number), a<N> for SGR attribute N."""
import re

_SGR = re.compile(r"(\x1b\[[0-9;]*m)")


def _apply(state, params):
    ps = [int(p) if p else 0 for p in params.split(";")]
    i = 0
    while i < len(ps):
        p = ps[i]
        if p == 0:
            state.clear()
        elif p in (38, 48) and i + 2 < len(ps) and ps[i + 1] == 5:
            state["fg" if p == 38 else "bg"] = ps[i + 2]
            i += 2
        elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
            state["fg"] = p
        elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
            state["bg"] = p
        elif p in (22, 23, 24, 25, 27):
            state.pop("a%d" % (p - 20), None)
            if p == 22:  # normal intensity ends dim as well as bold
                state.pop("a2", None)
        else:
            state["a%d" % p] = 1
        i += 1


def rows(capture):
    out = []
    for line in capture.split("\n"):
        cells, state = [], {}
        for tok in _SGR.split(line):
            m = _SGR.fullmatch(tok)
            if m:
                _apply(state, tok[2:-1])
            else:
                # Shift-in/out of the line-drawing set take no cell.
                cells += [(ch, tuple(sorted(state.items()))) for ch in tok if ch not in "\x0e\x0f"]
        out.append(cells)
    return out
