/* Starts a program and times, from its exec, the mapping of its first
 * top-level window (the X server's MapNotify) and its first paint into it
 * (the first Damage report after the map); then, 500 ms after the map, reads
 * its resident memory. Prints "map_ms paint_ms rss_kb cpu_ms", the last the
 * CPU time the program had used at its first paint, and ends the program.
 *   mapwatch PROGRAM [ARGS...]     (on a display without a window manager) */
#define _POSIX_C_SOURCE 200809L
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* CPU time the process has run so far, all its threads, from the scheduler's
 * own nanosecond counts: steadier than wall time on a busy machine. */
static double cpu_ms(pid_t pid)
{
    char path[64];
    double ns = 0;
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR *tasks = opendir(path);
    if (!tasks)
        return -1;
    struct dirent *t;
    while ((t = readdir(tasks))) {
        if (t->d_name[0] == '.')
            continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, t->d_name);
        FILE *f = fopen(stat, "r");
        unsigned long long run = 0;
        if (f) {
            if (fscanf(f, "%llu", &run) == 1)
                ns += (double)run;
            fclose(f);
        }
    }
    closedir(tasks);
    return ns / 1e6;
}

static long rss_kb(pid_t pid)
{
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: mapwatch PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "mapwatch: no display\n");
        return 1;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "mapwatch: no Damage extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    xcb_window_t mapped = XCB_NONE;
    double map_ms = -1, paint_ms = -1, paint_cpu_ms = -1;
    xcb_generic_event_t *e;
    while (paint_ms < 0 && (e = xcb_wait_for_event(c))) {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            /* Watch every new top-level window from its creation on, so that
             * no paint can slip in between its map and the watch. */
            xcb_create_notify_event_t *ce = (xcb_create_notify_event_t *)e;
            xcb_damage_create(c, xcb_generate_id(c), ce->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && mapped == XCB_NONE) {
            xcb_map_notify_event_t *me = (xcb_map_notify_event_t *)e;
            if (!me->override_redirect) {
                mapped = me->window;
                map_ms = now_ms() - start;
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && mapped != XCB_NONE) {
            xcb_damage_notify_event_t *de = (xcb_damage_notify_event_t *)e;
            if (de->drawable == mapped) {
                paint_ms = now_ms() - start;
                paint_cpu_ms = cpu_ms(pid);
            }
        }
        free(e);
    }
    const double wait_until = start + map_ms + 500;
    const struct timespec tick = {0, 1000000};
    while (now_ms() < wait_until)
        nanosleep(&tick, NULL);
    const long kb = rss_kb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    xcb_disconnect(c);
    if (paint_ms < 0)
        return 1;
    printf("%.2f %.2f %ld %.2f\n", map_ms, paint_ms, kb, paint_cpu_ms);
    return 0;
}
