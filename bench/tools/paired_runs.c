/* Times two commands as whole processes, in turn (A B A B ...), so that both see the same
 * machine load, and prints each one's median wall time and the median of the per-pair
 * ratios A/B. Their output goes to /dev/null.
 *
 *   paired_runs [-n RUNS] [-w WARMUP] [-l LABEL] A ARGS... --vs B ARGS...
 *
 * One line: "LABEL: A 1.234 ms, B 1.456 ms, A/B 0.85 (median of RUNS pairs; A/B min 0.70, max 1.10)". */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Wall seconds of one run, or a negative value when it could not run or failed. */
static double run(char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = now();
    pid_t pid;
    const int error = posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    const double took = now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median(double* v, int n) {
    qsort(v, (size_t)n, sizeof *v, byValue);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
    int runs = 200, warmup = 10, i = 1;
    const char* label = "A vs B";
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] && !argv[i][2]; i += 2) {
        if (argv[i][1] == 'n') runs = atoi(argv[i + 1]);
        else if (argv[i][1] == 'w') warmup = atoi(argv[i + 1]);
        else if (argv[i][1] == 'l') label = argv[i + 1];
        else break;
    }
    char** a = argv + i;
    char** b = NULL;
    for (int k = i; k < argc; ++k)
        if (strcmp(argv[k], "--vs") == 0) {
            argv[k] = NULL;
            b = argv + k + 1;
        }
    if (runs < 1 || !a[0] || !b || !b[0]) {
        fprintf(stderr, "usage: paired_runs [-n RUNS] [-w WARMUP] [-l LABEL] A ARGS... --vs B ARGS...\n");
        return 2;
    }
    double* ta = malloc(sizeof(double) * (size_t)runs);
    double* tb = malloc(sizeof(double) * (size_t)runs);
    double* ratio = malloc(sizeof(double) * (size_t)runs);
    if (!ta || !tb || !ratio) return 1;
    for (int k = -warmup; k < runs; ++k) {
        /* Which one goes first alternates too. */
        double ra, rb;
        if (k % 2) {
            rb = run(b);
            ra = run(a);
        } else {
            ra = run(a);
            rb = run(b);
        }
        if (ra < 0 || rb < 0) {
            fprintf(stderr, "%s: %s failed\n", label, ra < 0 ? a[0] : b[0]);
            return 1;
        }
        if (k < 0) continue;
        ta[k] = ra;
        tb[k] = rb;
        ratio[k] = ra / rb;
    }
    const double ma = median(ta, runs), mb = median(tb, runs), mr = median(ratio, runs);
    printf("%s: A %.3f ms, B %.3f ms, A/B %.2f (median of %d pairs; A/B min %.2f, max %.2f)\n", label, ma * 1e3,
           mb * 1e3, mr, runs, ratio[0], ratio[runs - 1]);
    return 0;
}
