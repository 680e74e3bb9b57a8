#pragma once
// Numbers in files, on the wire and on the screen are written and read the C way ("." as the decimal
// point), whatever locale the desktop gives the process: a file written under one locale reads back
// the same under any other.
#include <locale.h>

namespace z9 {

// While alive, this thread's printf/scanf/strtod family uses the C locale. Cheap (a thread-local
// switch), so every formatter and reader of numbers takes one.
class CNumbers {
public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t previous_;
};

// For the window: numbers of the whole process the C way (Qt sets the process locale from the
// environment when its application object is made; call this right after).
void useCNumbersForProcess();

}  // namespace z9
