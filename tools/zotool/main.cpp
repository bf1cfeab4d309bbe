#include <cstdio>

int main() {
    std::printf("zotool %s\n", ZO_VERSION);
    return 0;
}
