#include "ui/luasandbox.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

struct TLuaScript::Limits {
    std::size_t used = 0;
    std::size_t limit = kMemoryLimit;
    // Work done in this run, in units of one Lua instruction: the count hook
    // adds the instructions, the guarded library functions their C work.
    int64_t executed = 0;
    int64_t budget = kInstructionBudget;
    int deadline = 0;          // RealMillisecs() after which the run is stopped
    bool stopped = false;      // over budget: nothing of this run may go on
    int stoppedLine = 0;
};

namespace {

// Instructions between two looks at the budget and the clock. Small, so that
// instructions that do a lot of C work each (concatenating long strings)
// cannot run long between two looks.
constexpr int kHookStep = 100;

// One elementary step of the pattern matcher costs about this many
// instructions' worth of time.
constexpr double kPatternStepCost = 8;

void* LimitedAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* lim = static_cast<TLuaScript::Limits*>(ud);
    if (ptr == nullptr) osize = 0;
    if (nsize == 0) {
        std::free(ptr);
        lim->used -= osize;
        return nullptr;
    }
    // Only growth may fail: Lua assumes a shrinking block always succeeds.
    if (nsize > osize && lim->used - osize + nsize > lim->limit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p == nullptr) return nullptr;
    lim->used = lim->used - osize + nsize;
    return p;
}

TLuaScript::Limits* LimitsOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<TLuaScript::Limits*>(ud);
}

constexpr const char* kStoppedText = "stopped: the script ran too long (an endless loop?)";

void CountHook(lua_State* L, lua_Debug* ar);

// Ends the run: from now on every instruction fails, so a script that
// catches the error with pcall cannot keep going (each enclosing level fails
// in turn), and the handlers of xpcall are not run (see SafeXpcall).
[[noreturn]] void Stop(lua_State* L, int line) {
    auto* lim = LimitsOf(L);
    if (!lim->stopped) lim->stoppedLine = line;
    lim->stopped = true;
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    lua_pushstring(L, kStoppedText);
    lua_error(L);
    std::abort();   // lua_error does not return
}

bool OverBudget(const TLuaScript::Limits& lim) {
    return lim.stopped || lim.executed > lim.budget || plat::RealMillisecs() > lim.deadline;
}

void CountHook(lua_State* L, lua_Debug* ar) {
    auto* lim = LimitsOf(L);
    lim->executed += kHookStep;
    if (!OverBudget(*lim)) return;
    const int line = lua_getinfo(L, "l", ar) ? ar->currentline : 0;
    Stop(L, line);
}

// Line of the Lua code that called the running C function.
int CallerLine(lua_State* L) {
    lua_Debug ar;
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "l", &ar)) return ar.currentline;
    return 0;
}

// Charges C work done (or about to be done) for the script.
void Charge(lua_State* L, double cost) {
    auto* lim = LimitsOf(L);
    if (cost >= double(lim->budget)) {
        lim->executed = lim->budget + 1;
    } else {
        lim->executed += int64_t(cost);
    }
    if (OverBudget(*lim)) Stop(L, CallerLine(L));
}

// Items that may each try every length of the subject: repetitions outside
// sets, %b (which scans to the end on its own) and back-references (which
// compare a whole capture).
int PatternRepeats(const char* p, std::size_t len) {
    int n = 0;
    for (std::size_t i = 0; i < len; i++) {
        char c = p[i];
        if (c == '%') {
            if (i + 1 < len && (p[i + 1] == 'b' || (p[i + 1] >= '1' && p[i + 1] <= '9'))) n++;
            i++;
        } else if (c == '[') {
            i++;
            if (i < len && p[i] == '^') i++;
            if (i < len && p[i] == ']') i++;   // a leading ']' is a member
            for (; i < len && p[i] != ']'; i++)
                if (p[i] == '%') i++;
        } else if (c == '*' || c == '+' || c == '-' || c == '?') {
            n++;
        }
    }
    return n;
}

// Calls the original function behind a guard (upvalue 1) with all the
// arguments the guard was given, and gives back all it returns.
int CallGuarded(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// Charges the most work the match can take (subject and pattern sizes), then
// calls the original string function (upvalue 1) with the same arguments. A
// plain find (4th argument true) does no backtracking.
int GuardedPattern(lua_State* L) {
    std::size_t len = 0, plen = 0;
    luaL_checklstring(L, 1, &len);
    const char* p = luaL_checklstring(L, 2, &plen);
    bool plain = lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    int reps = plain ? 0 : PatternRepeats(p, plen);
    double cost = std::pow(double(len) + 1, double(reps) + 1) + (double(len) + 1) * (double(plen) + 1);
    Charge(L, cost * kPatternStepCost);
    return CallGuarded(L);
}

// string.rep loops once per copy even for an empty string, which the
// instruction budget cannot see; refuse results beyond the memory ceiling.
int GuardedRep(lua_State* L) {
    std::size_t len = 0;
    luaL_checklstring(L, 1, &len);
    lua_Integer count = luaL_checkinteger(L, 2);
    double size = double(count) * double(len == 0 ? 1 : len);
    if (count > 0 && size > double(TLuaScript::kMemoryLimit)) return luaL_error(L, "string.rep result too large");
    if (count > 0) Charge(L, size);
    return CallGuarded(L);
}

// Functions whose C loop runs over their first argument (a string or a
// table): charged by its length (times its logarithm for a sort).
int GuardedLinear(lua_State* L) {
    const double n = double(lua_objlen(L, 1));
    const bool sort = lua_toboolean(L, lua_upvalueindex(2));
    Charge(L, sort ? n * (std::log2(n + 1) + 1) : n);
    return CallGuarded(L);
}

// xpcall's handler: the script's own, except once the run was stopped. Lua
// runs a handler for an error raised in the count hook with the hook off, so
// a handler that loops could never be stopped.
int XpcallHandler(lua_State* L) {
    if (LimitsOf(L)->stopped) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int SafeXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, XpcallHandler, 1);   // the handler, guarded
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// print: to the debug output, without calling back into the script.
int SandboxPrint(lua_State* L) {
    std::string line;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++) {
        if (i > 1) line += '\t';
        switch (lua_type(L, i)) {
            case LUA_TSTRING:
            case LUA_TNUMBER: {
                std::size_t l = 0;
                const char* s = lua_tolstring(L, i, &l);
                line.append(s, l);
                break;
            }
            case LUA_TBOOLEAN: line += lua_toboolean(L, i) ? "true" : "false"; break;
            case LUA_TNIL: line += "nil"; break;
            default: line += luaL_typename(L, i); break;
        }
    }
    plat::DebugLog("lua: " + line);
    return 0;
}

void Wrap(lua_State* L, const char* name, lua_CFunction guard) {
    // string table at -1
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, guard, 1);
    lua_setfield(L, -2, name);
}

void WrapLinear(lua_State* L, const char* name, bool sort) {
    // library table at -1
    lua_getfield(L, -1, name);
    lua_pushboolean(L, sort);
    lua_pushcclosure(L, GuardedLinear, 2);
    lua_setfield(L, -2, name);
}

int OpenSandbox(lua_State* L) {
    const luaL_Reg libs[] = {{"", luaopen_base},
                             {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},
                             {LUA_MATHLIBNAME, luaopen_math}};
    for (const auto& lib : libs) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    // Everything that loads code, reaches other environments, steers the
    // collector or makes userdata goes; the base library also opened coroutine.
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module", "getfenv",
                             "setfenv", "collectgarbage", "gcinfo", "newproxy", "coroutine", "package", "io",
                             "os", "debug"}) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    lua_pushcfunction(L, SandboxPrint);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) Wrap(L, name, GuardedPattern);
    Wrap(L, "rep", GuardedRep);
    for (const char* name : {"upper", "lower", "reverse"}) WrapLinear(L, name, false);
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
    for (const char* name : {"concat", "insert", "remove"}) WrapLinear(L, name, false);
    WrapLinear(L, "sort", true);
    lua_pop(L, 1);
    lua_pushcfunction(L, SafeXpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");

    // randomseed would reseed the C library's generator for the whole process.
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_MATHLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "randomseed");
    lua_pop(L, 1);
    return 0;
}

int CallGlobal(lua_State* L) {
    const char* name = static_cast<const char*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (!lua_isfunction(L, -1)) return luaL_error(L, "no function '%s' in the script", name);
    lua_call(L, 0, 0);
    return 0;
}

struct GlobalRead {
    const char* name;
    std::optional<std::string>* out;
};

int ReadGlobal(lua_State* L) {
    auto* r = static_cast<GlobalRead*>(lua_touserdata(L, 1));
    lua_pushstring(L, r->name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    switch (lua_type(L, -1)) {
        case LUA_TSTRING:
        case LUA_TNUMBER: {
            std::size_t l = 0;
            const char* s = lua_tolstring(L, -1, &l);
            *r->out = std::string(s, l);
            break;
        }
        case LUA_TBOOLEAN: *r->out = lua_toboolean(L, -1) ? "true" : "false"; break;
        default: break;
    }
    return 0;
}

int Panic(lua_State* L) {
    // Every entry into the state is protected, so this means a bug here.
    const char* msg = lua_tostring(L, -1);
    plat::DebugLog(std::string("ERROR: unprotected Lua error: ") + (msg ? msg : "?"));
    return 0;
}

}  // namespace

TLuaScript::TLuaScript(std::string chunkName) : limits_(new Limits), chunkName_(std::move(chunkName)) {
    L_ = lua_newstate(LimitedAlloc, limits_);
    if (L_ == nullptr) {
        lastError_ = "cannot create a Lua state";
        return;
    }
    lua_atpanic(L_, Panic);
    if (lua_cpcall(L_, OpenSandbox, nullptr) != 0) {
        const char* msg = lua_tostring(L_, -1);
        lastError_ = std::string("cannot prepare the Lua state: ") + (msg ? msg : "?");
        lua_close(L_);
        L_ = nullptr;
    }
}

TLuaScript::~TLuaScript() {
    if (L_) lua_close(L_);
    delete limits_;
}

bool TLuaScript::protectedRun(const char* globalName) {
    limits_->executed = 0;
    limits_->stopped = false;
    limits_->stoppedLine = 0;
    limits_->deadline = plat::RealMillisecs() + kTimeLimitMs;
    lua_sethook(L_, CountHook, LUA_MASKCOUNT, kHookStep);
    // The chunk is already on the stack; a call goes through lua_cpcall so
    // that even pushing the trampoline happens under protection.
    int status = globalName ? lua_cpcall(L_, CallGlobal, const_cast<char*>(globalName)) : lua_pcall(L_, 0, 0, 0);
    lua_sethook(L_, nullptr, 0, 0);
    if (limits_->stopped) {
        // Failed even when the script swallowed every error and returned.
        lastError_ = chunkName_ + (limits_->stoppedLine > 0 ? ":" + std::to_string(limits_->stoppedLine) : "") +
                     ": " + kStoppedText;
        lua_settop(L_, 0);
        return false;
    }
    if (status == 0) return true;
    if (status == LUA_ERRMEM) {
        lastError_ = chunkName_ + ": not enough memory for the script";
    } else {
        const char* msg = lua_tostring(L_, -1);
        lastError_ = msg ? msg : "error object is not a string";
    }
    lua_settop(L_, 0);
    return false;
}

bool TLuaScript::load(const std::string& source) {
    if (!L_) return false;
    // The 5.1 loader trusts bytecode blindly; a crafted chunk can corrupt memory.
    if (!source.empty() && source[0] == LUA_SIGNATURE[0]) {
        lastError_ = chunkName_ + ": precompiled chunks are not accepted";
        return false;
    }
    std::string name = "@" + chunkName_;
    int status = luaL_loadbuffer(L_, source.data(), source.size(), name.c_str());
    if (status != 0) {
        const char* msg = lua_tostring(L_, -1);
        lastError_ = status == LUA_ERRMEM ? chunkName_ + ": not enough memory for the script"
                                          : std::string(msg ? msg : "cannot compile the script");
        lua_settop(L_, 0);
        return false;
    }
    loaded_ = protectedRun(nullptr);
    return loaded_;
}

bool TLuaScript::call(const std::string& name) {
    if (!ready()) return false;
    return protectedRun(name.c_str());
}

std::optional<std::string> TLuaScript::globalAsString(const std::string& name) const {
    std::optional<std::string> out;
    if (!L_) return out;
    GlobalRead r{name.c_str(), &out};
    if (lua_cpcall(L_, ReadGlobal, &r) != 0) lua_settop(L_, 0);
    return out;
}
