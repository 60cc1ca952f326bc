// Prints the tree the game reads from each data file named on the command
// line, in the canonical form of tools/datafile.py's dump(), so a test can
// prove that the Python tools read every file exactly as the game does.
#include <cstdio>
#include <string>

#include "core/rcm.h"
#include "core/strutil.h"

namespace {

std::string Lp(const std::string& s) { return std::to_string(s.size()) + ":" + s; }

void Dump(const TRCMGroup& g, int depth, std::string& out) {
    out += "G " + std::to_string(depth) + " " + Lp(g._id) + "\n";
    for (const auto& e : g._listaWpisow) {
        out += "E " + std::to_string(depth + 1) + " " + std::to_string(e->_type) + " " + Lp(e->_id) + " ";
        for (std::size_t k = 0; k < e->_value.size(); ++k) out += (k ? " " : "") + Lp(e->_value[k]);
        out += "\n";
        if (e->_type == 1) {
            out += "N";
            for (const auto& v : e->_value) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(ParseFloatPrefix(v)));
                out += buf;
            }
            out += "\n";
        }
    }
    for (const auto& c : g._listaGrup) Dump(*c, depth + 1, out);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        TRCMFilePtr f = LoadRCMFile(argv[i]);
        std::string out = "F " + std::string(argv[i]) + "\n";
        Dump(*f->_grupa, 0, out);
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}
