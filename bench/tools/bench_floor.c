/* The least a whole-process `dir` or `decode` can cost: start, read the input file, and
 * print one line or write a constant 1 x 1 PNG through a temporary file and a rename.
 *
 *   bench_floor IMAGE            bench_floor FILE -o OUT.png */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00,
    0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x73, 0x75, 0x01,
    0x18, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

int main(int argc, char** argv) {
    static unsigned char buffer[1 << 20];
    if (argc < 2) return 2;
    const int in = open(argv[1], O_RDONLY);
    if (in < 0) return 1;
    ssize_t n, total = 0;
    while ((n = read(in, buffer, sizeof buffer)) > 0) total += n;
    close(in);
    if (argc < 4 || strcmp(argv[2], "-o") != 0) return printf("%zd bytes read\n", total) < 0;
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.tmp", argv[3]) >= (int)sizeof temporary) return 1;
    const int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, kPng, sizeof kPng) != (ssize_t)sizeof kPng || close(out) != 0) return 1;
    return rename(temporary, argv[3]) != 0;
}
