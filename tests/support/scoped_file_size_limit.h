#pragma once
// Lowers the soft file-size limit while it lives; the hard one stays, so the
// old limit can be restored.
#include <sys/resource.h>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    bool ok() const { return m_ok; }

private:
    rlimit m_previous{};
    bool m_ok = false;
};
