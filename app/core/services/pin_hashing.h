// How the local account hashes the PIN given at setup. The product plugs in
// the data layer's PIN hasher (PBKDF2, the same form as local profiles); tests
// plug in a plain stand-in.
#pragma once

#include <QString>

namespace tamvoria {

class PinHashing {
  public:
    virtual ~PinHashing() = default;
    // The self-describing hash text of a PIN; never the PIN itself.
    virtual QString hash(const QString& pin) const = 0;
    // Whether pin matches a stored hash text; false for an empty or unreadable one.
    virtual bool verify(const QString& pin, const QString& stored) const = 0;
};

// The product's hashing: the data layer's PIN hasher. One per process.
const PinHashing& devicePinHashing();

} // namespace tamvoria
