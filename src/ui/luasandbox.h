// The Lua 5.1 state a GUI script's LUASCRIPT runs in. Scripts are data, so
// they get only what a GUI script needs and nothing that reaches the machine:
//   - base functions without dofile, loadfile, load, loadstring, require,
//     module, getfenv, setfenv, collectgarbage, gcinfo, newproxy; print goes
//     to the debug output;
//   - the string (without dump), table and math libraries; no io, os,
//     package, debug or coroutine;
//   - source text only (precompiled chunks are refused: the 5.1 loader does
//     not verify bytecode);
//   - a memory ceiling, an instruction budget per call (a count hook), and
//     guards on the string functions whose C loops the hook cannot see
//     (string.rep of huge counts, pathological patterns).
// Errors never escape: they come back as a message naming the file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct lua_State;

class TLuaScript {
public:
    static constexpr std::size_t kMemoryLimit = std::size_t(16) << 20;
    // About a tenth of a second of plain Lua; far more than start() needs.
    // The C work of the string and table functions counts against it too.
    static constexpr int64_t kInstructionBudget = 20'000'000;
    // Wall-clock limit of one run, whatever it spends its time on.
    static constexpr int kTimeLimitMs = 250;

    // `chunkName` names the file in error messages ("path:line: ...").
    explicit TLuaScript(std::string chunkName);
    ~TLuaScript();
    TLuaScript(const TLuaScript&) = delete;
    TLuaScript& operator=(const TLuaScript&) = delete;

    // Compiles and runs the source text (defining its functions).
    bool load(const std::string& source);
    // Calls the global function `name` with no arguments.
    bool call(const std::string& name);
    bool ready() const { return L_ != nullptr && loaded_; }
    const std::string& lastError() const { return lastError_; }
    const std::string& chunkName() const { return chunkName_; }

    // A global read back as text (numbers, strings, booleans; nullopt for
    // anything else). For tests and diagnostics only.
    std::optional<std::string> globalAsString(const std::string& name) const;

    struct Limits;   // allocator and instruction counters (in the .cpp)

private:
    // Runs the loaded chunk (null) or the global function of that name.
    bool protectedRun(const char* globalName);
    lua_State* L_ = nullptr;
    Limits* limits_ = nullptr;
    std::string chunkName_;
    std::string lastError_;
    bool loaded_ = false;
};
