// The graphics calls on a presentation space: the device's public fonts,
// logical fonts, and text at a position.
#include <algorithm>
#include <cstring>
#include <string_view>

#include <os2.h>

#include "core/geometry.h"
#include "pmgpi/font_table.h"
#include "pmgpi/presentation_space.h"

namespace pm {

namespace {

// Local ids a program may give its logical fonts; LCID_DEFAULT and LCID_ALL lie outside this
// range, so neither can become a key in the font map.
constexpr LONG kFirstLcid = 1;
constexpr LONG kLastLcid = 254;

PresentationSpace* ps_of(HPS hps) {
    return svc<PsTable>().get(hps);
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

// Copies at most *pcFonts records, sets *pcFonts to the number copied and returns how many
// matching fonts were left over. With six matches and room for four, it reports 4 and returns 2;
// with *pcFonts at 0 it returns the total.
LONG APIENTRY GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG pcFonts,
                            LONG cbMetrics, PFONTMETRICS afmMetrics) {
    constexpr ULONG kKnown = QF_PUBLIC | QF_PRIVATE;
    if (!ps_of(hps) || !pcFonts || *pcFonts < 0 || cbMetrics < 0)
        return GPI_ALTERROR;
    // At least one known flag is needed, and a single unknown bit fails the call.
    if ((flOptions & kKnown) == 0 || (flOptions & ~kKnown) != 0)
        return GPI_ALTERROR;
    if (*pcFonts > 0 && cbMetrics > 0 && !afmMetrics)
        return GPI_ALTERROR;

    // The device has public fonts only; no program loads private ones.
    std::vector<const FONTMETRICS*> found;
    // With QF_PRIVATE alone the list stays empty, and the call succeeds with zero fonts.
    if (flOptions & QF_PUBLIC) {
        for (const FONTMETRICS& f : svc<FontTable>().fonts()) {
            if (!pszFacename || same_face(pszFacename, f.szFacename))
                found.push_back(&f);
        }
    }
    const auto total = static_cast<LONG>(found.size());
    const LONG copied = std::min(*pcFonts, total);
    // A caller's record may be shorter or longer than FONTMETRICS: a shorter one gets the leading
    // fields, a longer one keeps its tail untouched. The loop still steps by cbMetrics, the
    // caller's own record size.
    const auto record =
        std::min<std::size_t>(static_cast<std::size_t>(cbMetrics), sizeof(FONTMETRICS));
    auto* out = reinterpret_cast<unsigned char*>(afmMetrics);
    for (LONG i = 0; i < copied && record > 0; ++i) {
        std::memcpy(out + static_cast<std::size_t>(i) * static_cast<std::size_t>(cbMetrics),
                    found[static_cast<std::size_t>(i)], record);
    }
    *pcFonts = copied;
    return total - copied;
}

LONG APIENTRY GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lcid, PFATTRS pfat) {
    (void)pName;  // the font's name is only a label; nothing looks it up
    PresentationSpace* ps = ps_of(hps);
    if (!ps || !pfat || lcid < kFirstLcid || lcid > kLastLcid)
        return GPI_ERROR;
    if (pfat->usRecordLength != sizeof(FATTRS))
        return GPI_ERROR;
    if (ps->fonts.contains(lcid))
        return GPI_ERROR;  // delete it first
    // The attributes are kept even when no font matches, so the id can be selected after
    // FONT_DEFAULT too; current_font then falls back to the default font.
    ps->fonts[lcid] = *pfat;
    return svc<FontTable>().match(*pfat) ? FONT_MATCH : FONT_DEFAULT;
}

BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lcid) {
    PresentationSpace* ps = ps_of(hps);
    if (!ps)
        return FALSE;
    if (lcid == LCID_ALL) {
        ps->fonts.clear();
        ps->charset = LCID_DEFAULT;
        return TRUE;
    }
    if (ps->fonts.erase(lcid) == 0)
        return FALSE;
    // The current set must not name a deleted font: charset is either LCID_DEFAULT or a key of
    // fonts, the rule GpiSetCharSet checks as well.
    if (ps->charset == lcid)
        ps->charset = LCID_DEFAULT;
    return TRUE;
}

BOOL APIENTRY GpiSetCharSet(HPS hps, LONG lcid) {
    PresentationSpace* ps = ps_of(hps);
    if (!ps)
        return FALSE;
    if (lcid != LCID_DEFAULT && !ps->fonts.contains(lcid))
        return FALSE;
    ps->charset = lcid;
    return TRUE;
}

LONG APIENTRY GpiQueryCharSet(HPS hps) {
    const PresentationSpace* ps = ps_of(hps);
    return ps ? ps->charset : LCID_ERROR;
}

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG cbMetrics, PFONTMETRICS pfmMetrics) {
    if (!ps_of(hps) || cbMetrics < 0 || (cbMetrics > 0 && !pfmMetrics))
        return FALSE;
    const FONTMETRICS f = current_font(hps);
    // A short buffer gets only the leading part of the metrics; a size of 0 needs no buffer and
    // still succeeds.
    if (cbMetrics > 0) {
        std::memcpy(pfmMetrics, &f,
                    std::min<std::size_t>(static_cast<std::size_t>(cbMetrics), sizeof f));
    }
    return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptl) {
    PresentationSpace* ps = ps_of(hps);
    if (!ps || !pptl)
        return FALSE;
    ps->position = *pptl;
    return TRUE;
}

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptl, LONG cch, PCH pchString) {
    PresentationSpace* ps = ps_of(hps);
    if (!ps || !pptl || cch < 0 || (cch > 0 && !pchString))
        return GPI_ERROR;
    // A null string gets this far only with a length of 0, so the view is then empty.
    const std::string_view text(pchString ? pchString : "", static_cast<std::size_t>(cch));
    if (ps->painter) {
        // The point is on the text's baseline; the text occupies the cell row
        // that holds it. Cells are 8 x 16 pixels.
        const int col = static_cast<int>(col_of(pptl->x));
        // Window rows count up from the bottom and painter rows down from the top: in a 10-row
        // window, row 1 from the bottom is painter row 8.
        const int row = ps->painter->rows() - 1 - static_cast<int>(row_up_of(pptl->y));
        ps->painter->text(col, row, text, ps->text_role);
    }
    // The position advances without a painter too, so text can be measured outside painting.
    ps->position = {pptl->x + static_cast<LONG>(cols_px(text_width(text))), pptl->y};
    return GPI_OK;
}

}  // extern "C"
