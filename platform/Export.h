// What the libraries export. Built shared, they hide every symbol (the
// compiler's -fvisibility=hidden) but what carries VY_API: the classes and
// functions of the installed headers. The layer's internals stay inside the
// library, free to change without breaking programs built against it.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VY_API __attribute__((visibility("default")))
#else
#define VY_API
#endif
