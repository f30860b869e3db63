/* Times whole processes: runs a command, or two commands in turn (A B A B ...), and prints
 * the median wall-clock and processor milliseconds (user and system) of each, and with two
 * commands the ratio A/B of each pair, as median, minimum and maximum, so that the comparison
 * holds when the machine's speed drifts during the runs.
 *
 *   process_times RUNS LOG CMD [ARG ...] [--vs CMD [ARG ...]]
 *
 * One run of each command comes first and is not counted. The commands' standard output and
 * error are appended to LOG; a command that exits with a status other than 0 stops the timing
 * with status 1. The result is one line of numbers:
 *   A_wall A_cpu [B_wall B_cpu wall_ratio_median wall_ratio_min wall_ratio_max
 *                 cpu_ratio_median cpu_ratio_min cpu_ratio_max]
 * Used by startup_bench.sh. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct sample {
    double wall; /* milliseconds */
    double cpu;  /* milliseconds, user and system */
};

static int log_fd = -1;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double tv_ms(struct timeval t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

static struct sample run(char** argv) {
    struct sample s = {0, 0};
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("process_times: fork");
        exit(1);
    }
    if (pid == 0) {
        dup2(log_fd, STDOUT_FILENO);
        dup2(log_fd, STDERR_FILENO);
        execvp(argv[0], argv);
        perror(argv[0]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("process_times: wait4");
        exit(1);
    }
    s.wall = now_ms() - start;
    s.cpu = tv_ms(usage.ru_utime) + tv_ms(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "process_times: %s ended with status %d\n", argv[0],
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        exit(1);
    }
    return s;
}

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int n) {
    qsort(values, n, sizeof *values, compare);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: process_times RUNS LOG CMD [ARG ...] [--vs CMD [ARG ...]]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    if (runs < 1) {
        fprintf(stderr, "process_times: RUNS must be at least 1\n");
        return 2;
    }
    log_fd = open(argv[2], O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log_fd < 0) {
        perror(argv[2]);
        return 2;
    }
    char** a = argv + 3;
    char** b = NULL;
    for (char** p = a; *p; ++p)
        if (strcmp(*p, "--vs") == 0) {
            *p = NULL;
            b = p + 1;
            break;
        }
    if (!a[0] || (b && !b[0])) {
        fprintf(stderr, "process_times: a command is missing\n");
        return 2;
    }

    double* aw = calloc(runs, sizeof(double));
    double* ac = calloc(runs, sizeof(double));
    double* bw = calloc(runs, sizeof(double));
    double* bc = calloc(runs, sizeof(double));
    double* rw = calloc(runs, sizeof(double));
    double* rc = calloc(runs, sizeof(double));
    run(a);
    if (b)
        run(b);
    for (int i = 0; i < runs; ++i) {
        const struct sample sa = run(a);
        aw[i] = sa.wall;
        ac[i] = sa.cpu;
        if (b) {
            const struct sample sb = run(b);
            bw[i] = sb.wall;
            bc[i] = sb.cpu;
            rw[i] = sb.wall > 0 ? sa.wall / sb.wall : 0;
            rc[i] = sb.cpu > 0 ? sa.cpu / sb.cpu : 0;
        }
    }
    printf("%.2f %.2f", median(aw, runs), median(ac, runs));
    if (b) {
        printf(" %.2f %.2f", median(bw, runs), median(bc, runs));
        /* median() sorts, so the ends of the arrays are then the extremes. */
        printf(" %.3f", median(rw, runs));
        printf(" %.3f %.3f", rw[0], rw[runs - 1]);
        printf(" %.3f", median(rc, runs));
        printf(" %.3f %.3f", rc[0], rc[runs - 1]);
    }
    printf("\n");
    return 0;
}
