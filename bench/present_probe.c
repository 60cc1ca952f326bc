/* Loaded into the game by xvfb_bench.py (LD_PRELOAD): writes one line per
 * presented frame and per renamed file, with the time since the process
 * started, to the file named by DUSTRIDER_PROBE. Works on any build, so the
 * same figures come from an old binary and a new one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int probe_fd = -2;
static struct timespec probe_start;

static void probe_line(const char* what, const char* detail) {
    if (probe_fd == -2) {
        const char* path = getenv("DUSTRIDER_PROBE");
        probe_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (probe_fd < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double t = (now.tv_sec - probe_start.tv_sec) + (now.tv_nsec - probe_start.tv_nsec) / 1e9;
    char buf[600];
    int n = snprintf(buf, sizeof buf, "%.6f %s %s\n", t, what, detail ? detail : "");
    if (n > 0) (void)!write(probe_fd, buf, (size_t)(n < (int)sizeof buf ? n : (int)sizeof buf - 1));
}

__attribute__((constructor)) static void probe_init(void) {
    /* The harness passes its launch time, so process start-up counts too. */
    const char* t0 = getenv("DUSTRIDER_PROBE_T0");
    if (t0) {
        double v = atof(t0);
        probe_start.tv_sec = (time_t)v;
        probe_start.tv_nsec = (long)((v - (double)probe_start.tv_sec) * 1e9);
    } else {
        clock_gettime(CLOCK_MONOTONIC, &probe_start);
    }
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*) = 0;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    probe_line("present", 0);
}

/* A frame shown through the window system's own picture (the black one a
   new window shows before its renderer is ready) is a frame on screen too. */
int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*) = 0;
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int rc = real(window);
    probe_line("present", 0);
    return rc;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*) = 0;
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    int rc = real(from, to);
    probe_line("rename", to);
    return rc;
}
