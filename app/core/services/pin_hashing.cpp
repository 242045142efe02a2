// The product's PIN hashing: the same PBKDF2 form as the local profiles, so
// one check accepts both the current and the older stored form.
#include "core/services/pin_hashing.h"

#include "services/pin_hasher.h"

namespace tamvoria {

namespace pin_hashing_detail {

class PinHasherHashing final : public PinHashing {
  public:
    QString hash(const QString& pin) const override { return PinHasher::hash(pin); }
    bool verify(const QString& pin, const QString& stored) const override {
        return PinHasher::verify(pin, stored);
    }
};

} // namespace pin_hashing_detail

const PinHashing& devicePinHashing() {
    static const pin_hashing_detail::PinHasherHashing hashing;
    return hashing;
}

} // namespace tamvoria
