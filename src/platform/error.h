#pragma once

#include <stdexcept>

namespace tramkel {

/// A failure that ends an export run. what() is the text shown to the user, in UTF-8.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tramkel
