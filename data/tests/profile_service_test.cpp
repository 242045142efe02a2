// Local profiles and PIN hashes: the exact stored form, PBKDF2 against the
// published test vectors, any stored count honoured up to the cap, malformed
// texts refused without an error, the legacy SHA-256 form upgraded on a right
// PIN only, and the profile list, roles and deactivation.
#include "people_fixture.h"
#include "services/pin_hasher.h"
#include "services/profile_service.h"

#include <QRegularExpression>

#include <ctime>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// SHA-256 of "1234" as 64 lowercase hexadecimal digits.
const QString kLegacy1234 =
    QStringLiteral("03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4");

QString hashWith(const QString& pin, int iterations,
                 const QByteArray& salt = QByteArrayLiteral("0123456789abcdef")) {
    return QStringLiteral("p2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(PinHasher::_pbkdf2(pin.toUtf8(), salt, iterations).toBase64()));
}

// The processor time this thread spends in `work`, in microseconds: unlike
// the time on the wall, nothing the rest of a busy machine does adds to it.
template <class F> qint64 threadCpuMicros(F&& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    const qint64 start = now();
    work();
    return now() - start;
}

// What a tenth of the rounds of the highest count take on this machine: a
// check that costs less ran none of them.
qint64 aTenthOfTheRounds() {
    return threadCpuMicros(
        [] { PinHasher::_pbkdf2(QByteArrayLiteral("1234"), QByteArrayLiteral("0123456789abcdef"),
                           int(PinHasher::kMaxIterations / 10)); });
}

class ProfileTest : public PeopleTest {
  protected:
    void SetUp() override {
        PeopleTest::SetUp();
        profiles = std::make_unique<ProfileService>(*db, clock);
    }
    LocalProfile create(const QString& name, const QString& role = QStringLiteral("cashier"),
                        const QString& tenant = QStringLiteral("t1")) {
        return profiles->createProfile(
            {.name = name, .pin = QStringLiteral("1234"), .role = role, .tenantId = tenant});
    }
    std::unique_ptr<ProfileService> profiles;
};

TEST(PinHasherTest, NewHashesHaveTheExactFormAndAFreshSalt) {
    const QString a = PinHasher::hash(QStringLiteral("1234"));
    const QString b = PinHasher::hash(QStringLiteral("1234"));
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(p2\$10000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=)")));
    EXPECT_EQ(a.size(), 78);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), a));
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), b));
    EXPECT_FALSE(PinHasher::verify(QStringLiteral("1235"), a));
    EXPECT_FALSE(PinHasher::verify(QString(), a));
    EXPECT_FALSE(PinHasher::needsUpgrade(a));
}

TEST(PinHasherTest, Pbkdf2MatchesThePublishedVectors) {
    // PBKDF2-HMAC-SHA256, password "password", salt "salt", 32 bytes.
    const struct {
        int iterations;
        const char* hex;
    } vectors[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(PinHasher::_pbkdf2("password", "salt", v.iterations).toHex(), QByteArray(v.hex))
            << v.iterations;
}

TEST(PinHasherTest, StoredCountsAreHonouredUpToTheCap) {
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), hashWith(QStringLiteral("1234"), 1)));
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), hashWith(QStringLiteral("1234"), 20000)));
    EXPECT_FALSE(PinHasher::verify(QStringLiteral("9999"), hashWith(QStringLiteral("1234"), 1)));

    const QString good = hashWith(QStringLiteral("1234"), 1);
    const QStringList parts = good.split(u'$');
    const auto withCount = [&](const QString& count) {
        return QStringList{parts[0], count, parts[2], parts[3]}.join(u'$');
    };
    // A crafted count far above any real one is refused at once, not computed.
    for (const QString& count : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("ten"), QString(),
                                 QStringLiteral("100001"), QStringLiteral("10000000"), QStringLiteral("10000001"),
                                 QStringLiteral("99999999999")})
        EXPECT_FALSE(PinHasher::verify(QStringLiteral("1234"), withCount(count))) << count.toStdString();

    // Up to ten times the product's own count is still taken; one round more
    // is refused at once, even with a key that matches it.
    EXPECT_EQ(PinHasher::kMaxIterations, 10 * PinHasher::kIterations);
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), hashWith(QStringLiteral("1234"), 100000)));
    const QString planted = hashWith(QStringLiteral("1234"), 100001);
    bool verified = true;
    const qint64 spent = threadCpuMicros([&] { verified = PinHasher::verify(QStringLiteral("1234"), planted); });
    EXPECT_FALSE(verified);
    EXPECT_LT(spent, aTenthOfTheRounds()) << "the rounds were run";
}

TEST(PinHasherTest, AKeyOfAnotherLengthIsRefusedBeforeAnyRound) {
    // At the highest count a derivation takes seconds; a key that is not 32
    // bytes could never match it, so the answer must come at once.
    const QByteArray salt(16, 's');
    for (const int keyBytes : {0, 31, 33}) {
        const QString stored = QStringLiteral("p2$%1$%2$%3")
                                   .arg(PinHasher::kMaxIterations)
                                   .arg(QString::fromLatin1(salt.toBase64()),
                                        QString::fromLatin1(QByteArray(keyBytes, 'k').toBase64()));
        bool verified = true;
        const qint64 spent = threadCpuMicros([&] { verified = PinHasher::verify(QStringLiteral("1234"), stored); });
        EXPECT_FALSE(verified) << keyBytes;
        EXPECT_LT(spent, aTenthOfTheRounds()) << keyBytes << " bytes: the rounds were run";
    }
}

TEST(PinHasherTest, MalformedTextsGiveFalseWithoutAnError) {
    const QString good = hashWith(QStringLiteral("1234"), 1);
    const QStringList parts = good.split(u'$');
    const QString cases[] = {
        QString(),
        QStringLiteral("p2$1$") + parts[2],                                                    // three parts
        good + QStringLiteral("$extra"),                                                       // five parts
        QStringList{parts[0], parts[1], QStringLiteral("!!!not base64"), parts[3]}.join(u'$'), // salt
        QStringList{parts[0], parts[1], parts[2], QStringLiteral("%%%")}.join(u'$'),           // key
        QStringList{parts[0], parts[1], parts[2], parts[2]}.join(u'$'), // key of another length
        kLegacy1234.toUpper(),
        kLegacy1234 + QStringLiteral("\n"),
        kLegacy1234.left(63),
    };
    for (const QString& stored : cases)
        EXPECT_FALSE(PinHasher::verify(QStringLiteral("1234"), stored)) << stored.toStdString();
    EXPECT_FALSE(PinHasher::needsUpgrade(QString()));
    EXPECT_TRUE(PinHasher::needsUpgrade(kLegacy1234));
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), kLegacy1234));
}

TEST_F(ProfileTest, ALegacyHashIsUpgradedOnTheRightPinOnly) {
    const LocalProfile p = create(QStringLiteral("Sara"));
    db->localProfiles().update(LocalProfilesCompanion().set(&LocalProfile::pinHash, kLegacy1234),
                               QStringLiteral("id = ?"), {p.id});
    const LocalProfile legacy = profiles->getProfiles(QStringLiteral("t1")).at(0);
    clock.advanceSecs(600);

    EXPECT_FALSE(profiles->verifyPinAndUpgrade(legacy, QStringLiteral("0000")));
    EXPECT_EQ(profiles->getProfiles(QStringLiteral("t1")).at(0).pinHash, kLegacy1234)
        << "a wrong PIN writes nothing";

    EXPECT_TRUE(profiles->verifyPinAndUpgrade(legacy, QStringLiteral("1234")));
    const LocalProfile upgraded = profiles->getProfiles(QStringLiteral("t1")).at(0);
    EXPECT_TRUE(upgraded.pinHash.startsWith(QStringLiteral("p2$10000$")));
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), upgraded.pinHash));
    EXPECT_EQ(upgraded.updatedAt, p.updatedAt) << "only the hash column is written";

    // A current-form hash is verified and left as it is.
    EXPECT_TRUE(profiles->verifyPinAndUpgrade(upgraded, QStringLiteral("1234")));
    EXPECT_EQ(profiles->getProfiles(QStringLiteral("t1")).at(0).pinHash, upgraded.pinHash);
}

TEST_F(ProfileTest, ProfilesAreListedByNameUntilDeactivated) {
    EXPECT_FALSE(profiles->hasProfiles(QStringLiteral("t1")));
    const LocalProfile sara = create(QStringLiteral("Sara"), QStringLiteral("owner"));
    EXPECT_EQ(sara.role, QStringLiteral("owner"));
    EXPECT_TRUE(sara.isActive);
    EXPECT_EQ(sara.createdAt, clock.now());
    EXPECT_EQ(sara.updatedAt, clock.now());
    EXPECT_EQ(sara.id.size(), 36);
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("1234"), sara.pinHash));
    const LocalProfile ali = create(QStringLiteral("Ali"), QStringLiteral("accountant"));
    create(QStringLiteral("Other company"), QStringLiteral("cashier"), QStringLiteral("t2"));

    const auto names = [&] {
        QStringList out;
        for (const auto& p : profiles->getProfiles(QStringLiteral("t1")))
            out << p.name;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ali"), QStringLiteral("Sara")}));

    clock.advanceSecs(60);
    profiles->changePin(ali.id, QStringLiteral("5678"));
    const LocalProfile changed = profiles->getProfiles(QStringLiteral("t1")).at(0);
    EXPECT_TRUE(PinHasher::verify(QStringLiteral("5678"), changed.pinHash));
    EXPECT_FALSE(PinHasher::verify(QStringLiteral("1234"), changed.pinHash));
    EXPECT_EQ(changed.updatedAt, clock.now());
    profiles->changePin(QStringLiteral("no such id"), QStringLiteral("1"));

    profiles->deactivateProfile(ali.id);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Sara")}));
    EXPECT_TRUE(profiles->hasProfiles(QStringLiteral("t1")));
    profiles->deactivateProfile(sara.id);
    EXPECT_FALSE(profiles->hasProfiles(QStringLiteral("t1")));
    EXPECT_EQ(count(QStringLiteral("local_profiles")), 3) << "deactivated rows stay";
}

TEST_F(ProfileTest, OnlyTheThreeRolesAndValidRowsAreCreated) {
    for (const QString& role : {QStringLiteral("admin"), QStringLiteral("Owner"), QString()})
        EXPECT_EQ(messageOf<AppException>([&] { create(QStringLiteral("X"), role); }),
                  QStringLiteral("صلاحية الملف الشخصي غير معروفة"));
    EXPECT_THROW(create(QString(101, u'a')), InvalidDataError);
    EXPECT_EQ(count(QStringLiteral("local_profiles")), 0);
}

} // namespace
