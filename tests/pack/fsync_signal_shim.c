/* Preloaded into mc-pack by the interrupted-run test: fsync first raises the
   signal whose number MC_FSYNC_SIGNAL holds, as a Ctrl-C or a kill would
   arrive while mc-pack writes its temporary file, then syncs as usual if
   the program is still running. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>

int fsync(int fd) {
    const char* number = getenv("MC_FSYNC_SIGNAL");
    if (number != NULL) raise(atoi(number));
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real != NULL ? real(fd) : -1;
}
