// trovik-rc: compiles the program's RC source, and its module definition,
// into a C++ source that embeds the resources and defines the module table.
//
//   trovik-rc [-I dir]... -o module.cpp
//             [--def module.def [--exports version-script] [--dynamic-list list]]
//             [--binary-dir dir] [--depfile file] input.rc
//
// A fault prints "file:line: error: what" and the exit status is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rc/compiler/code_writer.h"
#include "rc/compiler/module_definition.h"
#include "rc/compiler/rc_parser.h"

namespace {

using pm::rc::CompileError;

// Paths from the command line. An empty path means that the option was not given, which is how
// main decides what to write.
struct Options {
    std::vector<std::filesystem::path> include_dirs;
    std::filesystem::path input, output, def, exports, dynamic_list, binary_dir, depfile;
};

// Answers 2, so a bad command line can be told from a failed compile, which exits with 1.
int usage(const std::string& why) {
    std::cerr << "trovik-rc: " << why << "\n"
              << "usage: trovik-rc [-I dir]... -o out.cpp\n"
              << "                 [--def file.def [--exports script] [--dynamic-list list]]\n"
              << "                 [--binary-dir dir] [--depfile file] input.rc\n";
    return 2;
}

void write_file(const std::filesystem::path& p, std::string_view data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so the one test below sees a failed open, write or flush alike.
    out.close();
    if (!out)
        throw CompileError(p.string(), 0, "cannot write the file");
}

std::string binary_name(const pm::rc::CompiledResource& r) {
    // For example, RT_DIALOG with id 100 gives dialog-100.bin.
    const char* kind = r.type == RT_DIALOG ? "dialog" : r.type == RT_POINTER ? "pointer" : "type";
    return std::string(kind) + "-" + std::to_string(r.id) + ".bin";
}

}  // namespace

// Compiles the RC source, reads the module definition if one is given, and writes the outputs in
// turn. None of this starts until the whole command line has passed its checks.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::filesystem::path& slot) {
            if (i + 1 >= argc)
                return false;
            // Advances the loop's own index, so the value is not read again as an option. Whatever
            // follows is taken, even if it begins with a dash.
            slot = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "-I") {
            std::filesystem::path p;
            ok = value(p);
            // Pushes an empty path when the value is missing, but the ok test below then ends the
            // run.
            opt.include_dirs.push_back(p);
        } else if (a.size() > 2 && a.substr(0, 2) == "-I") {
            opt.include_dirs.emplace_back(std::string(a.substr(2)));
        } else if (a == "-o") {
            ok = value(opt.output);
        } else if (a == "--def") {
            ok = value(opt.def);
        } else if (a == "--exports") {
            ok = value(opt.exports);
        } else if (a == "--dynamic-list") {
            ok = value(opt.dynamic_list);
        } else if (a == "--binary-dir") {
            ok = value(opt.binary_dir);
        } else if (a == "--depfile") {
            ok = value(opt.depfile);
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + std::string(a));
        } else if (opt.input.empty()) {
            opt.input = std::string(a);
        } else {
            return usage("more than one input");
        }
        if (!ok)
            return usage("option " + std::string(a) + " needs a value");
    }
    if (opt.input.empty() || opt.output.empty())
        return usage("an input and -o are needed");
    // The writes of these two files dereference def, so a module definition must have been read by
    // then.
    if ((!opt.exports.empty() || !opt.dynamic_list.empty()) && opt.def.empty())
        return usage("--exports and --dynamic-list need --def");

    try {
        pm::rc::RcOutput rc = pm::rc::compile_rc(opt.input, opt.include_dirs);
        std::optional<pm::rc::ModuleDefinition> def;
        std::string origin = opt.input.filename().string();
        if (!opt.def.empty()) {
            def = pm::rc::read_module_definition(opt.def);
            // Counts as an input too, so it is among the files handed to depfile() at the end.
            rc.inputs.push_back(opt.def);
            origin += " and " + opt.def.filename().string();
        }
        write_file(opt.output, pm::rc::module_source(rc.resources, def, origin));
        if (!opt.exports.empty())
            write_file(opt.exports, pm::rc::export_list(*def));
        if (!opt.dynamic_list.empty())
            write_file(opt.dynamic_list, pm::rc::dynamic_list(*def));
        if (!opt.binary_dir.empty()) {
            // Makes missing parent directories as well; a failure throws and lands in the second
            // handler.
            std::filesystem::create_directories(opt.binary_dir);
            for (const auto& r : rc.resources) {
                write_file(opt.binary_dir / binary_name(r),
                           std::string_view(reinterpret_cast<const char*>(r.bytes.data()),
                                            r.bytes.size()));
            }
        }
        if (!opt.depfile.empty())
            write_file(opt.depfile, pm::rc::depfile(opt.output, rc.inputs));
    } catch (const CompileError& e) {
        // CompileError is itself a std::exception, so its handler must stand first for the file
        // and line to be printed.
        std::cerr << e.formatted() << "\n";
        // A failure in a later step also removes a module source already written, so a build
        // cannot take it for a finished one. The result is ignored because the file may not exist.
        std::remove(opt.output.string().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "trovik-rc: " << e.what() << "\n";
        std::remove(opt.output.string().c_str());
        return 1;
    }
    return 0;
}
