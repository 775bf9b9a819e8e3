/*
 * Builds the metrics of the terminal device's fonts and picks the one that a logical font's
 * attributes select. make_font expands a short FontSpec into a full FONTMETRICS, terminal_fonts
 * lists the resulting records, and the default constructor stores them in the table. match
 * searches that list in up to three passes, so the list's order decides between fonts that satisfy
 * the same pass. default_font does not look at the table, so it gives the same font when a table
 * was made with other fonts.
 */
#include "pmgpi/font_table.h"

#include <algorithm>
#include <cstring>

#include "core/ascii.h"
#include "core/geometry.h"

namespace pm {

namespace {

// strnlen bounds the read, because a name that fills the whole array has no terminating NUL.
std::string_view face_of(const CHAR (&face)[FACESIZE]) {
    return {face, strnlen(face, FACESIZE)};
}

// Clearing the field and copying at most FACESIZE - 1 bytes keeps it NUL-terminated; a longer name
// is cut.
void set_face(CHAR (&dst)[FACESIZE], std::string_view src) {
    std::memset(dst, 0, FACESIZE);
    if (!src.empty())
        std::memcpy(dst, src.data(), std::min<std::size_t>(src.size(), FACESIZE - 1));
}

bool is_outline(const FONTMETRICS& f) {
    return (f.fsDefn & FM_DEFN_OUTLINE) != 0;
}

// A bitmap font has one size; a size of 0 in the attributes means any.
bool fits(const FONTMETRICS& f, const FATTRS& a) {
    return (a.lMaxBaselineExt == 0 || a.lMaxBaselineExt == f.lMaxBaselineExt) &&
           (a.lAveCharWidth == 0 || a.lAveCharWidth == f.lAveCharWidth);
}

std::vector<FONTMETRICS> terminal_fonts() {
    // Match numbers are the device's own; they only need to be distinct.
    return {
        make_font({"Courier", true, 14, kCellCx, 1, 100, 0, 0}),
        make_font({"Courier", false, 14, kCellCx, 2, 100, 0, 0}),
        make_font({"Courier", false, 12, kCellCx, 3, 80, 0, 0}),
        make_font({"System Monospaced", false, kCellCy, kCellCx, 4, 100, 0, 0}),
        make_font({"Helv", true, kCellCy, kCellCx, 5, 100, 0, 0}),
        make_font({"Tms Rmn", true, kCellCy, kCellCx, 6, 100, 0, 0}),
    };
}

}  // namespace

bool same_face(std::string_view a, const CHAR (&face)[FACESIZE]) {
    return equal_ignoring_ascii_case(a, face_of(face));
}

FONTMETRICS make_font(const FontSpec& s) {
    FONTMETRICS f{};
    set_face(f.szFamilyname, s.face);
    set_face(f.szFacename, s.face);
    f.idRegistry = s.registry;
    f.usCodePage = 850;
    f.lMaxBaselineExt = s.max_baseline_ext;
    f.lEmHeight = s.max_baseline_ext;
    // Integer division rounds down, and the descender takes the remainder so that the two add up
    // to the full height: 14 gives 10 and 4, 16 gives 12 and 4.
    f.lMaxAscender = s.max_baseline_ext * 3 / 4;
    f.lMaxDescender = s.max_baseline_ext - f.lMaxAscender;
    f.lXHeight = s.max_baseline_ext / 2;
    f.lLowerCaseAscent = f.lMaxAscender;
    f.lLowerCaseDescent = f.lMaxDescender;
    f.lAveCharWidth = s.ave_char_width;
    f.lMaxCharInc = s.ave_char_width;
    f.lEmInc = s.ave_char_width;
    f.usWeightClass = 5;  // medium
    f.usWidthClass = 5;   // normal
    // One character cell is 8 x 16 pixels, drawn at about 96 cells per inch.
    f.sXDeviceRes = 96;
    f.sYDeviceRes = 96;
    f.sFirstChar = 32;
    f.sLastChar = 254;
    // Counted from sFirstChar: '?' is 63, so 31 is stored, and the break character's 0 is the
    // space itself.
    f.sDefaultChar = '?' - 32;
    f.sBreakChar = 0;
    f.sNominalPointSize = s.point_size;
    f.sMinimumPointSize = s.point_size;
    f.sMaximumPointSize = s.point_size;
    f.fsType = FM_TYPE_FIXED;
    f.fsDefn = s.outline ? FM_DEFN_OUTLINE : 0;
    f.fsSelection = s.selection;
    f.lUnderscoreSize = 1;
    f.lUnderscorePosition = 1;
    f.lStrikeoutSize = 1;
    f.lStrikeoutPosition = f.lXHeight;
    f.lMatch = s.match;
    return f;
}

FontTable::FontTable() : fonts_(terminal_fonts()) {}

std::optional<FONTMETRICS> FontTable::match(const FATTRS& a) const {
    const std::string_view face = face_of(a.szFacename);
    // A match number counts only together with its face; otherwise the search goes on by face and
    // size.
    if (a.lMatch != 0) {
        for (const FONTMETRICS& f : fonts_) {
            if (f.lMatch == a.lMatch && same_face(face, f.szFacename))
                return f;
        }
    }
    // A bitmap font of the very size first; else an outline font of the
    // face, which scales to any size.
    for (const FONTMETRICS& f : fonts_) {
        if (!is_outline(f) && same_face(face, f.szFacename) && fits(f, a))
            return f;
    }
    // The size is not compared here, and the record comes back unscaled: Courier at height 20 fits
    // neither bitmap and yields the outline entry with height 14.
    for (const FONTMETRICS& f : fonts_) {
        if (is_outline(f) && same_face(face, f.szFacename))
            return f;
    }
    return std::nullopt;
}

const FONTMETRICS& FontTable::default_font() {
    static const FONTMETRICS system =
        make_font({"System Monospaced", false, kCellCy, kCellCx, 4, 100, 0, 0});
    return system;
}

}  // namespace pm
