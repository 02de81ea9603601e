// Named by libc++'s headers, and never used.
#pragma once

struct mbstate_t {};
