#pragma once

// Windows only.

#include <cstdlib>
#include <string>

#include "platform/win32.h"

namespace tramkel::test {

/// Changes the user's own decimal separator, as the regional settings do, and puts the old one
/// back. Only for a throwaway wine prefix: the test run says it is one by naming the locale's
/// separator in TRAMKEL_EXPECTED_DECIMAL_SEPARATOR.
class UserDecimalSetting {
  public:
    static bool allowed() { return std::getenv("TRAMKEL_EXPECTED_DECIMAL_SEPARATOR") != nullptr; }

    explicit UserDecimalSetting(const wchar_t* separator) {
        saved_.resize(static_cast<std::size_t>(
            ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0)));
        ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, saved_.data(),
                          static_cast<int>(saved_.size()));
        changed_ = ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator) != 0;
    }
    ~UserDecimalSetting() {
        if (changed_) {
            ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
        }
    }
    UserDecimalSetting(const UserDecimalSetting&) = delete;
    UserDecimalSetting& operator=(const UserDecimalSetting&) = delete;

    bool changed() const { return changed_; }

  private:
    std::wstring saved_;  // with its terminating NUL
    bool changed_ = false;
};

}  // namespace tramkel::test
