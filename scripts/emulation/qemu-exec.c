// Preloaded into the tests of the arm64 build under user-mode emulation, on
// both sides (LD_PRELOAD=.../$PLATFORM/libqemu-exec.so): what binfmt_misc
// would do on a machine that has it, for the processes of the tests alone.
//  - An exec of an arm64 program (the app, the server, a test starting
//    itself) runs it under qemu-aarch64-static instead.
//  - Under qemu, Qt's process start asks the kernel for a clone with a pidfd,
//    which qemu 7.2 refuses; the probe of pidfd support reports none, so
//    Qt forks the classic way.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef QEMU_AARCH64
#define QEMU_AARCH64 "/usr/bin/qemu-aarch64-static"
#endif
#define P_PIDFD_ID 3

static int isArm64Program(const char *path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    Elf64_Ehdr h;
    const ssize_t n = read(fd, &h, sizeof h);
    close(fd);
    return n == (ssize_t)sizeof h && memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 &&
           h.e_machine == EM_AARCH64;
}

// The host kernel knows no arm64 program, on either side (an exec under
// qemu goes to it as it is): name the emulator instead.
typedef int (*ExecveFn)(const char *, char *const[], char *const[]);
static ExecveFn realExecve;

#if defined(__aarch64__)
typedef long (*SyscallFn)(long, ...);
static SyscallFn realSyscall;
#endif

// Looked up once at load: an exec runs in a child forked from a process of
// many threads, where the loader's lock (dlsym) or malloc may be held by a
// thread that is gone; the exec path must take no lock at all.
__attribute__((constructor)) static void lookUp(void)
{
    realExecve = (ExecveFn)dlsym(RTLD_NEXT, "execve");
#if defined(__aarch64__)
    realSyscall = (SyscallFn)dlsym(RTLD_NEXT, "syscall");
#endif
}

int execve(const char *path, char *const argv[], char *const envp[])
{
    if (!isArm64Program(path))
        return realExecve(path, argv, envp);
    size_t n = 0;
    while (argv[n])
        ++n;
    // On the stack, not the heap: see above.
    char *wrapped[n + 3];
    wrapped[0] = (char *)QEMU_AARCH64;
    wrapped[1] = (char *)path;
    for (size_t i = 1; i <= n; ++i)
        wrapped[i + 1] = argv[i];
    if (n == 0)
        wrapped[2] = NULL;
    return realExecve(QEMU_AARCH64, wrapped, envp);
}

int execv(const char *path, char *const argv[])
{
    return execve(path, argv, environ);
}

#if defined(__aarch64__)
long syscall(long number, ...)
{
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_waitid && a[0] == P_PIDFD_ID) {
        errno = EINVAL;
        return -1;
    }
    return realSyscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
#endif
