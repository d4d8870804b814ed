/* A stand-in installer: it writes what it was started with to the file that
 * ORVEL_TEST_INSTALLER_MARKER names (its arguments, where its output goes and
 * which descriptors it holds), then sleeps ORVEL_TEST_INSTALLER_SLEEP
 * seconds when that is set. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void write_link(FILE* out, const char* name, const char* link) {
  char target[512];
  ssize_t n = readlink(link, target, sizeof target - 1);
  target[n < 0 ? 0 : n] = '\0';
  fprintf(out, "%s=%s\n", name, target);
}

int main(int argc, char** argv) {
  (void)argv;
  const char* marker = getenv("ORVEL_TEST_INSTALLER_MARKER");
  if (marker != NULL) {
    FILE* out = fopen(marker, "w");
    if (out == NULL) return 1;
    fprintf(out, "argc=%d\n", argc);
    write_link(out, "stdout", "/proc/self/fd/1");
    write_link(out, "stderr", "/proc/self/fd/2");
    /* The descriptors it inherited: everything open except the marker's and
     * the listing's own. */
    int own = fileno(out);
    DIR* fds = opendir("/proc/self/fd");
    fprintf(out, "fds=");
    struct dirent* entry;
    while (fds != NULL && (entry = readdir(fds)) != NULL) {
      if (entry->d_name[0] == '.') continue;
      int fd = atoi(entry->d_name);
      if (fd == own || fd == dirfd(fds)) continue;
      fprintf(out, "%d,", fd);
    }
    if (fds != NULL) closedir(fds);
    fprintf(out, "\n");
    fclose(out);
  }
  const char* sleep_for = getenv("ORVEL_TEST_INSTALLER_SLEEP");
  if (sleep_for != NULL) sleep((unsigned)atoi(sleep_for));
  return 0;
}
