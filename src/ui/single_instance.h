#pragma once
// One running copy per user session: a lock file in the user's runtime folder.
#include <memory>

class QLockFile;

namespace z9::ui {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    // True when this process now holds the lock; false when another copy is running.
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace z9::ui
