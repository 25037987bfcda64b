// The floor of navik's start-up as a whole program: what any start-up that
// runs a child program to choose the game, as navik does, must do at
// least. It starts `cat SELECTION` as its child (a program that reads the
// selection's file and ends), waits for it, then reads each game file
// whole. Usage: plain-start SELECTION FILE...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    char* child[] = {cat, argv[1], nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, cat, &fa, nullptr, child, environ) != 0) return 1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    static char chunk[1 << 16];
    for (int i = 2; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 1;
        while (::read(fd, chunk, sizeof chunk) > 0) {
        }
        ::close(fd);
    }
    return 0;
}
