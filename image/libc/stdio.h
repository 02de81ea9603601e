// Named by libc++'s headers, and never used.
#pragma once

#define EOF (-1)
extern "C" int remove(const char* path);
