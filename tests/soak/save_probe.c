/* Loaded into the game by kill_real.py (LD_PRELOAD): keeps a log of every
 * save into the per-user folder, so the harness knows what the last
 * completed save of each file was, and can kill the game at a chosen step
 * of a chosen save.
 *
 *   DUSTRIDER_SAVE_LOG   the log; one line per event, appended and synced
 *                        before the game goes on:
 *                          BEGIN <pid> <target>          a temporary file opened
 *                          RENAME <pid> <target> <hash>  about to replace target
 *                          DONE <pid> <target> <hash>    target replaced
 *                          FAILED <pid> <target>         the rename failed
 *                          GONE <pid> <path>             moved away or deleted
 *                        <hash> is the 64-bit FNV-1a of the file's bytes, hex.
 *   DUSTRIDER_SAVE_DIR   only files under this folder are watched
 *   DUSTRIDER_KILL_AT    "<kind> <nth> <step>": SIGKILL at that step of the
 *                        nth save of that kind (settings, list, profile,
 *                        level); steps: open, write (half the bytes
 *                        written), fsync (written, not synced), rename
 *                        (synced, not renamed), renamed (renamed, not logged)
 *
 * Works on the game as built: the saves go through open, write, fsync and
 * rename of the C library, which this file stands in front of. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#define MAX_FDS 4096

static int log_fd = -2;
static char watch_dir[PATH_MAX];
static size_t watch_len;
static char kill_kind[32];
static int kill_nth;
static char kill_step[32];
static int seen[5];                 /* saves begun, by kind */
static int armed_fd = -1;           /* the fd of the save to be killed */
static char fd_target[MAX_FDS][PATH_MAX];

static void probe_init(void) {
    if (log_fd != -2) return;
    log_fd = -1;
    const char* dir = getenv("DUSTRIDER_SAVE_DIR");
    const char* logp = getenv("DUSTRIDER_SAVE_LOG");
    if (!dir || !logp) return;
    if (!realpath(dir, watch_dir)) {
        strncpy(watch_dir, dir, sizeof watch_dir - 1);
    }
    watch_len = strlen(watch_dir);
    log_fd = (int)syscall(SYS_openat, AT_FDCWD, logp, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* k = getenv("DUSTRIDER_KILL_AT");
    if (k && sscanf(k, "%31s %d %31s", kill_kind, &kill_nth, kill_step) != 3) kill_kind[0] = 0;
}

static void log_line(const char* fmt, ...) {
    char buf[PATH_MAX + 128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n <= 0 || log_fd < 0) return;
    if (n >= (int)sizeof buf) n = (int)sizeof buf - 1;
    /* One write per line: a kill never leaves half a line. */
    (void)!syscall(SYS_write, log_fd, buf, (size_t)n);
    syscall(SYS_fsync, log_fd);
}

/* The absolute form of path (relative to the working folder), lexically. */
static void absolute(const char* path, char* out) {
    if (path[0] == '/') {
        snprintf(out, PATH_MAX, "%s", path);
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
        snprintf(out, PATH_MAX, "%s/%s", cwd, path);
    }
}

static int watched(const char* abs) {
    return watch_len > 0 && strncmp(abs, watch_dir, watch_len) == 0 && abs[watch_len] == '/';
}

/* "<target>.tmp<digits>" -> target, or 0 when not a temporary name. */
static int temp_target(const char* abs, char* target) {
    const char* t = strstr(abs, ".tmp");
    if (!t) return 0;
    const char* d = t + 4;
    if (!*d) return 0;
    for (const char* c = d; *c; c++)
        if (*c < '0' || *c > '9') return 0;
    size_t n = (size_t)(t - abs);
    memcpy(target, abs, n);
    target[n] = 0;
    return 1;
}

static int kind_of(const char* target) {
    const char* base = strrchr(target, '/');
    base = base ? base + 1 : target;
    if (strcmp(base, "settings.txt") == 0) return 0;
    if (strcmp(base, "profiles.dat") == 0) return 1;
    if (strcmp(base, "profile.dat") == 0) return 2;
    if (strcmp(base, "CurrentLevel.lvl") == 0) return 3;
    return 4;
}
static const char* kind_names[5] = {"settings", "list", "profile", "level", "other"};

static void die(void) {
    syscall(SYS_kill, getpid(), SIGKILL);
    for (;;) pause();
}

static void die_if(int fd, const char* step) {
    if (fd >= 0 && fd == armed_fd && strcmp(kill_step, step) == 0) die();
}

static uint64_t hash_file(const char* path) {
    uint64_t h = 1469598103934665603ull;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char buf[65536];
    for (;;) {
        long n = syscall(SYS_read, fd, buf, sizeof buf);
        if (n <= 0) break;
        for (long i = 0; i < n; i++) h = (h ^ buf[i]) * 1099511628211ull;
    }
    syscall(SYS_close, fd);
    return h;
}

static void opened(const char* path, int flags, int fd) {
    probe_init();
    if (fd < 0 || fd >= MAX_FDS || log_fd < 0 || !(flags & O_CREAT)) return;
    char abs[PATH_MAX], target[PATH_MAX];
    absolute(path, abs);
    if (!watched(abs) || !temp_target(abs, target)) return;
    snprintf(fd_target[fd], PATH_MAX, "%s", target);
    const int kind = kind_of(target);
    seen[kind]++;
    log_line("BEGIN %d %s\n", (int)getpid(), target);
    if (kill_kind[0] && strcmp(kill_kind, kind_names[kind]) == 0 && seen[kind] == kill_nth) armed_fd = fd;
    die_if(fd, "open");
}

typedef int (*open_fn)(const char*, int, ...);

/* Both names of open go through here: the real call, then the record. */
static int open_through(open_fn* real, const char* name, const char* path, int flags, mode_t mode) {
    if (!*real) *real = (open_fn)dlsym(RTLD_NEXT, name);
    int fd = (*real)(path, flags, mode);
    opened(path, flags, fd);
    return fd;
}

/* The mode argument is there only when a file may be made. */
#define OPEN_MODE(flags, mode)                \
    do {                                      \
        if ((flags) & (O_CREAT | O_TMPFILE)) { \
            va_list ap;                       \
            va_start(ap, flags);              \
            mode = (mode_t)va_arg(ap, int);   \
            va_end(ap);                       \
        }                                     \
    } while (0)

int open(const char* path, int flags, ...) {
    static open_fn real = 0;
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return open_through(&real, "open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static open_fn real = 0;
    mode_t mode = 0;
    OPEN_MODE(flags, mode);
    return open_through(&real, "open64", path, flags, mode);
}

ssize_t write(int fd, const void* buf, size_t n) {
    static ssize_t (*real)(int, const void*, size_t) = 0;
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd >= 0 && fd == armed_fd && strcmp(kill_step, "write") == 0 && n > 1) {
        (void)!real(fd, buf, n / 2);
        die_if(fd, "write");
    }
    return real(fd, buf, n);
}

int fsync(int fd) {
    static int (*real)(int) = 0;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    die_if(fd, "fsync");
    return real(fd);
}

int close(int fd) {
    static int (*real)(int) = 0;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd >= 0 && fd < MAX_FDS) fd_target[fd][0] = 0;
    /* The save stays armed past its close: the rename comes after it. */
    if (fd == armed_fd) armed_fd = -2 - fd;
    return real(fd);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*) = 0;
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    probe_init();
    char afrom[PATH_MAX], ato[PATH_MAX], target[PATH_MAX];
    absolute(from, afrom);
    absolute(to, ato);
    if (log_fd < 0 || !watched(ato)) return real(from, to);
    const int commit = temp_target(afrom, target) && strcmp(target, ato) == 0;
    if (!commit) {
        /* A file moved aside (a damaged one kept as a copy) is gone from its place. */
        int rc = real(from, to);
        if (rc == 0) {
            if (watched(afrom)) log_line("GONE %d %s\n", (int)getpid(), afrom);
            log_line("DONE %d %s %016llx\n", (int)getpid(), ato, (unsigned long long)hash_file(ato));
        }
        return rc;
    }
    const uint64_t h = hash_file(afrom);
    const int armed = armed_fd <= -2;
    log_line("RENAME %d %s %016llx\n", (int)getpid(), ato, (unsigned long long)h);
    if (armed && strcmp(kill_step, "rename") == 0) die();
    int rc = real(from, to);
    if (armed && strcmp(kill_step, "renamed") == 0) die();
    if (armed) armed_fd = -1;
    if (rc == 0) log_line("DONE %d %s %016llx\n", (int)getpid(), ato, (unsigned long long)h);
    else log_line("FAILED %d %s\n", (int)getpid(), ato);
    return rc;
}

int unlink(const char* path) {
    static int (*real)(const char*) = 0;
    if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    int rc = real(path);
    probe_init();
    char abs[PATH_MAX], target[PATH_MAX];
    absolute(path, abs);
    if (rc == 0 && log_fd >= 0 && watched(abs) && !temp_target(abs, target)) log_line("GONE %d %s\n", (int)getpid(), abs);
    return rc;
}
