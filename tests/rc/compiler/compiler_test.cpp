// The resource compiler: what RC source compiles to, and the message and
// exit status of every kind of fault, run as the build runs it.
#include <gtest/gtest.h>

#include <os2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/wait.h>

#include "rc/compiler/module_definition.h"
#include "rc/compiler/rc_parser.h"
#include "rc/dialog_template.h"
#include "rc/resource_table.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory per test, with the files it writes.
class Sources : public ::testing::Test {
  protected:
    // The answer is the full path, ready for the compiler or a command line. The loops below write
    // the same name again and again and rely on the newest text being the one read.
    fs::path write(const std::string& name, const std::string& text) {
        tree_.text(name, text);
        return dir_ / name;
    }

    // Compiles within the test process, so a fault arrives as a thrown CompileError instead of an
    // exit status. The source is t.rc in the test's directory. Files written beside it are found
    // by their bare names, while <os2.h> comes from the include directory passed here.
    pm::rc::RcOutput compile(const std::string& rc) {
        return pm::rc::compile_rc(write("t.rc", rc), {TROVIK_SOURCE_DIR "/platform/include"});
    }

    // One control in a dialog; answers the decoded control.
    pm::rc::DialogItem control(const std::string& text, const std::string& cls,
                               const std::string& style, const std::string& prefix = "") {
        // The prefix follows os2.h, so its macros may use the header's constants. The numbers
        // around the three arguments are fixed: id 7, x 1, y 2, cx 3, cy 4, which callers may
        // check. The class and style are pasted in as source text, so the compiler has to evaluate
        // them itself.
        const auto out =
            compile("#include <os2.h>\n" + prefix + "DLGTEMPLATE 1\nBEGIN\n" +
                    "  DIALOG \"\", 1, 0, 0, 10, 10, 0, 0\n  BEGIN\n" + "    CONTROL " + text +
                    ", 7, 1, 2, 3, 4, " + cls + ", " + style + "\n  END\nEND\n");
        // A function that returns a value cannot use the ASSERT macros, which return nothing. A
        // wrong count is therefore recorded here, and at() throws on a missing element, which ends
        // the test.
        EXPECT_EQ(out.resources.size(), 1u);
        const auto d = pm::rc::decode_dialog(out.resources.at(0).bytes);
        EXPECT_TRUE(d);
        // The template decodes to a flat list in which the dialog itself is item 0, so the one
        // control is item 1.
        EXPECT_EQ(d->items.size(), 2u);
        return d->items.at(1).item;
    }

    struct Run {
        int status;
        std::string output;
    };
    // Runs the built tool through the shell, which splits args at blanks. The 2>&1 joins the error
    // messages to the output so that tests can search both in one string. A status of -1 means the
    // tool could not be started or did not exit by itself.
    Run run_tool(const std::string& args) {
        const std::string cmd = std::string(TROVIK_RC_TOOL) +
                                " -I " TROVIK_SOURCE_DIR "/platform/include " + args + " 2>&1";
        Run r{-1, {}};
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p)
            return r;
        char buf[512];
        // A line longer than the buffer comes in pieces of up to 511 characters, which are joined
        // unchanged. Reading goes on to the end of the output before pclose, so the tool can write
        // all it has to say.
        while (std::fgets(buf, sizeof buf, p))
            r.output += buf;
        const int st = ::pclose(p);
        // pclose answers a wait status, not the exit code. The code has to be taken out of it, and
        // that is valid just for a process that exited normally.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

    // tree_ has to stay declared before dir_: members are initialised in the order of their
    // declaration, and dir_ takes its path from tree_.
    pm::test::TempTree tree_;
    const fs::path dir_ = tree_.path();
};

// The style field carries the results because it holds all 32 bits. Each value is read back from
// the compiled bytes, so the writing of the template is tested along with the arithmetic.
TEST_F(Sources, ExpressionsOfHeaderConstantsCastsAndOperators) {
    // A is 0x12, so F(A) is 0x12 << 4 = 0x120. B has no parentheses of its own, and its text is
    // put in as it stands.
    const std::string prefix =
        "#define F(x) ((x) << 4)\n#define A (0x10UL | 2)\n#define B A + 1\n"
        "#define WIDE ((USHORT)0x12345)\n";
    // Some cases tell apart rules that are easily confused. "6 & 3 ^ 1" is (6 & 3) ^ 1 = 3, where
    // taking ^ first would give 2. "10 / 3 * 3 + 10 % 3" goes from left to right with whole
    // division: 9 + 1 = 10. "0777" is octal, 511.
    const struct {
        const char* expr;
        ULONG value;
    } cases[] = {
        {"1 | 2 | 4", 7},
        {"WS_VISIBLE | SS_TEXT", 0x80000001},
        {"SS_TEXT | DT_VCENTER | WS_VISIBLE", 0x80000401},
        {"WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON", 0xC0020000},
        {"WC_LISTBOX", 0xFFFF0007},  // the header's function-like macro
        {"(ULONG)0x80000000UL", 0x80000000},
        {"WIDE", 0x2345},               // (USHORT) keeps 16 bits
        {"(SHORT)0xFFFF", 0xFFFFFFFF},  // (SHORT) extends the sign
        {"(unsigned char)0x1FF", 0xFF},
        {"F(3)", 48},
        {"F(A)", 0x120},
        {"B * 2", 0x14},  // no parentheses added: 0x12 + 1 * 2
        {"~0", 0xFFFFFFFF},
        {"-1", 0xFFFFFFFF},
        {"10 / 3 * 3 + 10 % 3", 10},
        {"1 << 31", 0x80000000},
        {"0777", 511},
        {"0X1fL", 31},
        {"(2 + 3) * 4", 20},
        {"!0 + !5", 1},
        {"6 & 3 ^ 1", 3},
        {"HWND_DESKTOP", 1},  // ((HWND)1)
    };
    // The expression is printed with a failure, as the values alone would not tell which row is
    // wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(control("\"\"", "WC_STATIC", c.expr, prefix).style, c.value) << c.expr;
    }
}

TEST_F(Sources, ClassesTextsAndIdsInEveryForm) {
    auto it = control("\"~Search\"", "WC_BUTTON", "0");
    EXPECT_EQ(it.class_number, 3);
    EXPECT_EQ(it.text, "~Search");
    EXPECT_EQ(it.id, 7);
    EXPECT_EQ(it.x, 1);
    EXPECT_EQ(it.cy, 4);
    // A predefined class may also be written as a plain number or as a text of '#' and digits.
    // Both end up in class_number. Another text is a class name: class_number is then 0 and
    // class_name holds the text.
    EXPECT_EQ(control("\"\"", "6", "0").class_number, 6);
    EXPECT_EQ(control("\"\"", "\"#7\"", "0").class_number, 7);
    it = control("\"\"", "\"MyClass\"", "0");
    EXPECT_EQ(it.class_number, 0);
    EXPECT_EQ(it.class_name, "MyClass");
    // The text "#1" of this icon control decodes to the number of a resource, held in
    // text_resource. In "#x1" below no digit follows the '#', and the characters remain ordinary
    // text.
    it = control("\"#1\"", "WC_STATIC", "SS_ICON");
    ASSERT_TRUE(it.text_resource);
    EXPECT_EQ(*it.text_resource, 1);
    EXPECT_EQ(control("\"#x1\"", "WC_STATIC", "0").text, "#x1");
    // Comment marks within quotes belong to the text, so comments may not be stripped before texts
    // are recognised.
    EXPECT_EQ(control("\"a // b /* c */\"", "WC_STATIC", "0").text, "a // b /* c */");
    // A doubled quote within a text stands for one quote. In the next case the RC source holds
    // backslash-t and a double backslash, which become a tab and a single backslash.
    EXPECT_EQ(control("\"say \"\"hi\"\"\"", "WC_STATIC", "0").text, "say \"hi\"");
    EXPECT_EQ(control("\"a\\tb\\\\\"", "WC_STATIC", "0").text, "a\tb\\");
    // 255 characters is the longest text accepted; FaultsNameFileLineAndKind has the refusal of
    // 256.
    EXPECT_EQ(control(std::string("\"") + std::string(255, 'w') + "\"", "WC_STATIC", "0").text,
              std::string(255, 'w'));
}

TEST_F(Sources, ConditionalsDefinesAndIncludes) {
    // The C declaration in the header must be passed over without an error and without making a
    // resource, since real headers are full of them.
    write("ids.h",
          "#ifndef IDS_H\n#define IDS_H\nint ignored_declaration(void);\n"
          "#define ID_ONE 11\n#endif\n");
    write("more.rc", "#include \"ids.h\"\n");  // an included RC file, header included twice
    // ID_ONE is 11, so PICK becomes 1, and the #elif is not taken although its condition is true.
    // The #error lies in a skipped branch and must not fire. OTHER is 1 + 40 = 41, and BACK is 60
    // because GONE was undefined again. The braces stand for BEGIN and END, and the backslash
    // carries the statement over the line end.
    const auto out = compile(
        "#include <os2.h>\n#include \"ids.h\"\n#include \"more.rc\"\n"
        "#if defined(ID_ONE) && ID_ONE == 11\n#define PICK 1\n#elif 1\n#define PICK 2\n"
        "#else\n#define PICK 3\n#endif\n"
        "#ifdef NOT_DEFINED\n#error never\n#else\n#define OTHER (PICK + 40)\n#endif\n"
        "#define GONE 5\n#undef GONE\n#ifndef GONE\n#define BACK 60\n#endif\n"
        "/* a comment\n   over lines */ DLGTEMPLATE ID_ONE // trailing\n"
        "{ DIALOG \"\", PICK, OTHER, \\\n BACK, 1, 1, 0, 0 }\n");
    ASSERT_EQ(out.resources.size(), 1u);
    EXPECT_EQ(out.resources[0].id, 11);
    const auto d = pm::rc::decode_dialog(out.resources[0].bytes);
    ASSERT_TRUE(d);
    // The dialog's id, x and y are PICK, OTHER and BACK, so these three values show which branches
    // were taken.
    EXPECT_EQ(d->items[0].item.id, 1);
    EXPECT_EQ(d->items[0].item.x, 41);
    EXPECT_EQ(d->items[0].item.y, 60);
    // The output depends on every file read, the icon included.
    bool saw_header = false;
    // Just the last part of each path is compared, so the directory the header was found in does
    // not matter.
    for (const auto& p : out.inputs)
        saw_header |= p.filename() == "ids.h";
    EXPECT_TRUE(saw_header);
}

// Coordinates are 16-bit signed in the template: every one of x, y, cx and
// cy, of a control and of the dialog, takes -32768 and 32767 as written and
// refuses one beyond either end rather than wrapping it.
TEST_F(Sources, CoordinatesAtTheEndsOfTheirRange) {
    // These are the names the messages use, in the order of the source fields. pos and got below
    // follow the same order, so one index serves all three.
    const char* fields[] = {"x", "y", "cx", "cy"};
    // The refused values include those that would look valid after wrapping to 16 bits: 0x8000
    // would turn into -32768, 65535 into -1 and 65536 into 0.
    const struct {
        const char* text;
        std::optional<SHORT> value;  // nothing: refused
    } values[] = {
        {"32767", 32767},        {"-32768", -32768},       {"0x7FFF", 32767},
        {"32768", std::nullopt}, {"-32769", std::nullopt}, {"0x8000", std::nullopt},
        {"65535", std::nullopt}, {"65536", std::nullopt},
    };
    for (const bool in_dialog : {false, true}) {
        for (int f = 0; f < 4; ++f) {
            for (const auto& v : values) {
                SCOPED_TRACE(::testing::Message() << (in_dialog ? "DIALOG " : "CONTROL ")
                                                  << fields[f] << " = " << v.text);
                // The four defaults differ from one another, so a value stored in the wrong field
                // shows up. Just field f is replaced by the value under test.
                std::string pos[4] = {"1", "2", "3", "4"};
                pos[f] = v.text;
                const std::string place = pos[0] + ", " + pos[1] + ", " + pos[2] + ", " + pos[3];
                const std::string rc = "DLGTEMPLATE 1\nBEGIN\n  DIALOG \"\", 1, " +
                                       (in_dialog ? place : std::string("0, 0, 10, 10")) +
                                       ", 0, 0\n  BEGIN\n" + "    CONTROL \"\", 7, " +
                                       (in_dialog ? std::string("1, 2, 3, 4") : place) +
                                       ", 5, 0\n  END\nEND\n";
                if (!v.value) {
                    try {
                        compile(rc);
                        // Reached just when compile returned, which means that the value was
                        // accepted. The failure is recorded and the loop goes on to the remaining
                        // values.
                        ADD_FAILURE() << "compiled";
                    } catch (const pm::rc::CompileError& e) {
                        EXPECT_EQ(e.line(), in_dialog ? 3 : 5);
                        // The blank after the field name makes the match end there, so the message
                        // has to give exactly this field before the value.
                        EXPECT_NE(std::string(e.what()).find(std::string("bad number: ") +
                                                             fields[f] + " "),
                                  std::string::npos)
                            << e.what();
                        EXPECT_NE(std::string(e.what()).find("is outside -32768..32767"),
                                  std::string::npos)
                            << e.what();
                    }
                    continue;
                }
                const auto out = compile(rc);
                ASSERT_EQ(out.resources.size(), 1u);
                const auto d = pm::rc::decode_dialog(out.resources[0].bytes);
                ASSERT_TRUE(d);
                ASSERT_EQ(d->items.size(), 2u);
                // Item 0 is the dialog and item 1 its control, so this picks the one whose
                // position was varied.
                const pm::rc::DialogItem& it = d->items[in_dialog ? 0 : 1].item;
                const SHORT got[4] = {it.x, it.y, it.cx, it.cy};
                // The three other fields must still hold their defaults, k + 1, so an extreme
                // value may not spill into a neighbour.
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(got[k], k == f ? *v.value : k + 1) << fields[k];
            }
        }
    }
}

TEST_F(Sources, LoadOptionsAreRecorded) {
    // Without options a resource is read-only, shared and moveable. FIXED takes the moveable bit
    // away, while DISCARDABLE and PRELOAD each add one. LOADONCALL sets no bit. The last row puts
    // the options in the other order, which must not matter.
    const struct {
        const char* options;
        USHORT flags;
    } cases[] = {
        {"", PM_RES_READONLY | PM_RES_SHARED | PM_RES_MOVEABLE},
        {"LOADONCALL MOVEABLE DISCARDABLE",
         PM_RES_READONLY | PM_RES_SHARED | PM_RES_MOVEABLE | PM_RES_DISCARDABLE},
        {"PRELOAD FIXED", PM_RES_READONLY | PM_RES_SHARED | PM_RES_PRELOAD},
        {"DISCARDABLE PRELOAD",
         PM_RES_READONLY | PM_RES_SHARED | PM_RES_MOVEABLE | PM_RES_DISCARDABLE | PM_RES_PRELOAD},
    };
    write("i.txt", "#.\n.#\n");
    for (const auto& c : cases) {
        // Both statements get the same options and have to arrive at the same flags. The dialog
        // has no inner BEGIN, so a list of controls may be left out.
        const auto out = compile(std::string("DLGTEMPLATE 3 ") + c.options +
                                 " BEGIN DIALOG \"\", 1, 0, 0, 1, 1, 0, 0 END\n" + "POINTER 4 " +
                                 c.options + " i.txt\n");
        ASSERT_EQ(out.resources.size(), 2u) << c.options;
        EXPECT_EQ(out.resources[0].flags, c.flags) << c.options;
        EXPECT_EQ(out.resources[1].flags, c.flags) << c.options;
        EXPECT_EQ(out.resources[1].type, RT_POINTER);
        // The part after the first 32 bytes grows with the rows: two rows give 32 + 16 = 48 here,
        // and the one-row icon in the tool's test below gives 32 + 8 = 40.
        EXPECT_EQ(out.resources[1].bytes.size(), 32u + 2 * 2 * 4);
    }
}

// Each fault: the file and line it names, the words that say what is wrong,
// exit status 1 and no output left behind.
TEST_F(Sources, FaultsNameFileLineAndKind) {
    const std::string head = "#include <os2.h>\nDLGTEMPLATE 1\nBEGIN\n";         // lines 1-3
    const std::string dlg = head + "DIALOG \"\", 1, 0, 0, 9, 9, 0, 0\nBEGIN\n";  // lines 4-5
    const std::string tail = "END\nEND\n";
    // An unknown name in a macro's body is reported at the line that uses the macro, not at its
    // #define. A missing END is reported at the line of the BEGIN left open, and an unterminated
    // #if at the #if.
    const struct {
        const char* what;
        std::string rc;
        std::string icon;  // i.txt, when the case needs it
        // Looked for as a part of the output, so it may stop early, as the one for the overlong
        // include name does. Control characters and bytes beyond ASCII in quoted source must
        // appear as \x and two hex digits, so that they never reach a terminal raw.
        std::string message;
    } cases[] = {
        {"unknown name", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, WS_VISIBL\n" + tail, "",
         "t.rc:6: error: unknown name 'WS_VISIBL'"},
        {"unknown name in a macro's body",
         "#include <os2.h>\n#define BAD (WS_VISIBLE | NOPE)\n" + dlg.substr(17) +
             "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, BAD\n" + tail,
         "", "t.rc:7: error: unknown name 'NOPE'"},
        {"control characters in a message", head + "\"\033[2J\"\n", "",
         "t.rc:4: error: expected DIALOG in DLGTEMPLATE, found the text \"\\x1b[2J\""},
        {"bytes beyond ASCII in a message", head + "\"\xc3\xa9\x93\xc2\x9b\"\n", "",
         "t.rc:4: error: expected DIALOG in DLGTEMPLATE, found the text "
         "\"\\xc3\\xa9\\x93\\xc2\\x9b\""},
        {"unknown name in a cast",
         dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, (NOPE) | 1\n" + tail, "",
         "t.rc:6: error: unknown name 'NOPE'"},
        {"bad number", dlg + "CONTROL \"\", 1, 12q, 0, 1, 1, WC_STATIC, 0\n" + tail, "",
         "t.rc:6: error: bad number '12q'"},
        {"bad octal", dlg + "CONTROL \"\", 1, 09, 0, 1, 1, WC_STATIC, 0\n" + tail, "",
         "t.rc:6: error: bad number '09'"},
        {"number too large", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, 0x100000000\n" + tail,
         "", "t.rc:6: error: bad number '0x100000000': larger than 32 bits"},
        {"coordinate out of range", dlg + "CONTROL \"\", 1, 0, 40000, 1, 1, WC_STATIC, 0\n" + tail,
         "", "t.rc:6: error: bad number: y 40000 is outside -32768..32767"},
        {"id out of range", dlg + "CONTROL \"\", 65536, 0, 0, 1, 1, WC_STATIC, 0\n" + tail, "",
         "t.rc:6: error: bad number: an id 65536 is outside 0..65535"},
        {"missing END of the items", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, 0\n", "",
         "t.rc:5: error: missing END for this BEGIN (found the end of the input)"},
        {"missing END of the template", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_STATIC, 0\nEND\n",
         "", "t.rc:3: error: missing END for this BEGIN"},
        {"missing END before the next resource", dlg + "END\nPOINTER 1 i.txt\n", "#\n",
         "t.rc:3: error: missing END for this BEGIN (found 'POINTER')"},
        {"conflicting load options", "DLGTEMPLATE 1 PRELOAD\n  LOADONCALL BEGIN\n", "",
         "t.rc:2: error: conflicting load option 'LOADONCALL'"},
        {"text too long",
         dlg + "CONTROL \"" + std::string(256, 'a') + "\", 1, 0, 0, 1, 1, WC_STATIC, 0\n" + tail,
         "", "t.rc:6: error: text too long (256 characters, at most 255)"},
        {"unknown class number", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, 2, 0\n" + tail, "",
         "t.rc:6: error: unknown class 2"},
        {"unknown class from a macro",
         dlg + "CONTROL \"\", 1, 0, 0, 1, 1, WC_CLASSNUMBER(42), 0\n" + tail, "",
         "t.rc:6: error: unknown class 42"},
        {"not a class", dlg + "CONTROL \"\", 1, 0, 0, 1, 1, 0x12340005, 0\n" + tail, "",
         "t.rc:6: error: unknown class 5 (value 305397765)"},
        {"missing comma", dlg + "CONTROL \"\" 1, 0, 0, 1, 1, WC_STATIC, 0\n" + tail, "",
         "t.rc:6: error: expected ',' after the text, found '1'"},
        {"unterminated text", dlg + "CONTROL \"abc, 1, 0, 0, 1, 1, WC_STATIC, 0\n" + tail, "",
         "t.rc:6: error: unterminated text"},
        {"unknown statement in a dialog", dlg + "PUSHBUTTON \"x\", 1\n" + tail, "",
         "t.rc:6: error: unknown statement 'PUSHBUTTON' in a dialog"},
        {"unknown statement", "\n\nMENU 1\n", "", "t.rc:3: error: unknown statement 'MENU'"},
        {"no DIALOG", head + "CONTROL \"\", 1, 0, 0, 1, 1, 5, 0\nEND\n", "",
         "t.rc:4: error: expected DIALOG in DLGTEMPLATE, found 'CONTROL'"},
        {"duplicate resource",
         head + "DIALOG \"\", 1, 0, 0, 1, 1, 0, 0\nEND\n" + head +
             "DIALOG \"\", 1, 0, 0, 1, 1, 0, 0\nEND\n",
         "", "t.rc:7: error: resource 1 defined twice"},
        {"missing include", "#include \"nothere.h\"\n", "",
         "t.rc:1: error: cannot find include file 'nothere.h'"},
        {"include name too long for the host", "#include \"" + std::string(5000, 'n') + "\"\n", "",
         "t.rc:1: error: cannot find include file 'nnnn"},
        {"unterminated #if", "#if 1\n\n", "", "t.rc:1: error: #if without #endif"},
        {"stray #endif", "\n#endif\n", "", "t.rc:2: error: #endif without #if"},
        {"#error", "#ifndef WC_FRAME\n#error no frame\n#endif\n", "",
         "t.rc:2: error: #error no frame"},
        {"macro call without its ')'", "#define F(a) a\nDLGTEMPLATE F(1\n", "",
         "t.rc:2: error: missing ')' in the use of macro 'F'"},
        {"items nested too deeply",
         [] {
             std::string s = "DLGTEMPLATE 1\nBEGIN\nDIALOG \"\", 1, 0, 0, 1, 1, 0, 0\n";
             for (int i = 0; i < 40; ++i)
                 s += "BEGIN CONTROL \"\", 1, 0, 0, 1, 1, 5, 0\n";
             return s;
         }(),
         "", "t.rc:36: error: items nested too deeply"},
        {"division by zero", "DLGTEMPLATE 1 / 0\n", "", "t.rc:1: error: division by zero"},
        {"missing icon file", "POINTER 1 none.txt\n", "",
         "t.rc:1: error: cannot open icon file 'none.txt'"},
        {"ragged icon row", "POINTER 1 i.txt\n", "##\n##\n#\n",
         "i.txt:3: error: bad icon source: row of 1 pixels, the first has 2"},
        {"bad icon pixel", "POINTER 1 i.txt\n", "#.\n#o\n",
         "i.txt:2: error: bad icon source: column 2: a pixel is '#', '.' or ' '"},
        {"empty icon", "POINTER 1 \"i.txt\"\n", "", "i.txt:1: error: bad icon source: no pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("t.rc", c.rc);
        // All cases share one directory, so the icon of the case before has to go. Otherwise a
        // case that expects no i.txt could pick up an old one.
        fs::remove(dir_ / "i.txt");
        // An empty icon string normally means that no file is written. The "empty icon" case needs
        // a file that exists with nothing in it, and it is known by its title, so the two must be
        // changed together.
        if (!c.icon.empty() || std::string(c.what) == "empty icon")
            write("i.txt", c.icon);
        const fs::path out = dir_ / "out.cpp";
        // The output exists beforehand, so the check below that it is gone shows that a failed run
        // removes an old result. A build could otherwise take the stale file for a good one.
        write("out.cpp", "stale");
        const Run r = run_tool("-o " + out.string() + " " + (dir_ / "t.rc").string());
        EXPECT_EQ(r.status, 1);
        // Messages name the file as given: here with the directory before it.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Joining an empty name gives the directory with its closing separator, just as it stands
        // before the file name in a message.
        EXPECT_NE(r.output.find((dir_ / "").string()), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(Sources, ModuleDefinitionFaults) {
    // The RC source is empty and without fault, so an error can come from nothing but the module
    // definition.
    const std::string rc = write("t.rc", "").string();
    const struct {
        std::string def;
        std::string message;
    } cases[] = {
        {"DESCRIPTION 'x'\n", "t.def:1: error: the module definition has no NAME"},
        {"NAME T\nEXPORTS\n  A @1\n  B @1\n", "t.def:4: error: ordinal 1 given to 'A' already"},
        {"NAME T\nEXPORTS\n  A @1\n  A @2\n", "t.def:4: error: 'A' exported twice"},
        {"NAME T\nEXPORTS\n  A @0\n", "t.def:3: error: bad number: ordinal '0' is not 1..65535"},
        {"NAME T\nEXPORTS\n  A @x\n", "t.def:3: error: bad number: ordinal 'x'"},
        {"NAME T\nEXPORTS\n  A\n", "t.def:3: error: export 'A' needs an ordinal (@n)"},
        {"NAME T\nDESCRIPTION 'open\n", "t.def:2: error: unterminated text"},
        {"NAME T OTHERAPI\n", "t.def:1: error: unknown name 'OTHERAPI' after NAME"},
        {"NAME T\nHEAPSIZE 10\n", "t.def:2: error: unknown statement 'HEAPSIZE'"},
        {"NAME T\nEXPORTS\n  9A @1\n", "t.def:3: error: bad export name '9A'"},
        {"NAME T\nEXPORTS NAME @1\n", "t.def:2: error: bad export name 'NAME'"},
        {"NAME T\nEXPORTS\n  A @1 EXPORTS @2\n", "t.def:3: error: unexpected 'EXPORTS'"},
        {"NAME T\nDESCRIPTION 'two\rlines'\n",
         "t.def:2: error: control character in the DESCRIPTION"},
        {"NAME T\nDESCRIPTION 'a\x1b[2Jb'\n",
         "t.def:2: error: control character in the DESCRIPTION"},
        {"NAME \xc3\xa9\n", "t.def:1: error: NAME needs a module name"},
        {"N\xc3\xa9ME T\n", "t.def:1: error: unknown statement 'N\\xc3\\xa9ME'"},
    };
    for (const auto& c : cases) {
        const fs::path def = write("t.def", c.def);
        const Run r =
            run_tool("--def " + def.string() + " -o " + (dir_ / "o.cpp").string() + " " + rc);
        EXPECT_EQ(r.status, 1) << c.def;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.def << r.output;
    }

    // A good one: name, type, description, exports with comments and blank lines.
    const auto def = pm::rc::read_module_definition(
        write("t.def",
              "; module\nNAME TROVIK WINDOWAPI\n\nDESCRIPTION 'Finds; files'\n"
              "EXPORTS  ABOUTDLGPROC @1 ; first\n  TROVIKDLGPROC @2 RESIDENTNAME\n"));
    EXPECT_EQ(def.name, "TROVIK");
    EXPECT_EQ(def.app_type, "WINDOWAPI");
    // The semicolon stands within the quotes and so belongs to the description, while the others
    // in this definition start comments.
    EXPECT_EQ(def.description, "Finds; files");
    // The first export shares its line with EXPORTS, and the word RESIDENTNAME after an ordinal is
    // accepted without being counted as an export.
    ASSERT_EQ(def.exports.size(), 2u);
    EXPECT_EQ(def.exports[0].name, "ABOUTDLGPROC");
    EXPECT_EQ(def.exports[0].ordinal, 1);
    EXPECT_EQ(def.exports[1].name, "TROVIKDLGPROC");
    EXPECT_EQ(def.exports[1].ordinal, 2);
}

TEST_F(Sources, ToolWritesSourceExportListBinariesAndDepfile) {
    write("i.txt", "#\n");
    const fs::path rc = write("t.rc", "#include <os2.h>\nPOINTER 1 i.txt\n");
    const fs::path def = write("t.def", "NAME M\nEXPORTS\n  P @3\n");
    // One run asks for all the outputs at once. The directory bin is not created here, so the tool
    // has to make it.
    const fs::path out = dir_ / "m.cpp", list = dir_ / "m.list", bin = dir_ / "bin",
                   dep = dir_ / "m.d", dyn = dir_ / "m.dyn";
    const Run r =
        run_tool("--def " + def.string() + " --exports " + list.string() + " --dynamic-list " +
                 dyn.string() + " --binary-dir " + bin.string() + " --depfile " + dep.string() +
                 " -o " + out.string() + " " + rc.string());
    // Stops the test when the run failed, with the tool's own messages, since the files read below
    // would then tell nothing.
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream l(list);
    const std::string exports((std::istreambuf_iterator<char>(l)), {});
    // This is a linker version script: P stays visible and the * makes all other symbols local.
    // The dynamic list checked next has the simpler form that names P alone.
    EXPECT_EQ(exports, "{\n  global:\n    P;\n  local:\n    *;\n};\n");
    std::ifstream dl(dyn);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(dl)), {}), "{\n  P;\n};\n");
    // The file name is made of the resource's type and id.
    EXPECT_EQ(fs::file_size(bin / "pointer-1.bin"), 32u + 2 * 1 * 4);
    std::ifstream d(dep);
    const std::string deps((std::istreambuf_iterator<char>(d)), {});
    // The dependencies must cover the module definition and the icon as well as the source.
    // winctl.h is not named in t.rc and is reached through os2.h, so nested includes count too.
    for (const char* f : {"t.rc", "i.txt", "t.def", "os2.h", "winctl.h"})
        EXPECT_NE(deps.find(f), std::string::npos) << f << "\n" << deps;
    std::ifstream s(out);
    const std::string src((std::istreambuf_iterator<char>(s)), {});
    // The generated source declares the exported procedure itself and then lists it with its name,
    // its ordinal and its address.
    EXPECT_NE(src.find("MRESULT EXPENTRY P(HWND, USHORT, MPARAM, MPARAM);"), std::string::npos);
    EXPECT_NE(src.find("{\"P\", 3, P}"), std::string::npos);

    // Status 2 is kept for a wrong command line, apart from the 1 that a fault in the source
    // gives.
    EXPECT_EQ(run_tool("").status, 2);  // no input: usage
    EXPECT_EQ(run_tool("--bogus x.rc -o y").status, 2);
}

}  // namespace
