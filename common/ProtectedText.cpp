#include "ProtectedText.h"

#include "modPaths.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandrel {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// The key, wiped from memory when it goes.
class Key {
public:
    Key() : bytes_(kKeyBytes, '\0') {}
    ~Key() { OPENSSL_cleanse(bytes_.data(), size_t(bytes_.size())); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }

private:
    QByteArray bytes_;
};

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool readAll(int fd, unsigned char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* from, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, from + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The key of an open key file, or false when the file is not one to trust:
// only a plain file of this user that nobody else may read or write, holding
// exactly the key and nothing else.
bool readKeyFile(int fd, Key& key) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_size != kKeyBytes)
        return false;
    if (!readAll(fd, key.data(), kKeyBytes))
        return false;
    unsigned char extra = 0;
    return ::read(fd, &extra, 1) == 0;
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes the key file. The key is written into a private temporary file
// (0600 from its creation on) and then linked under its name, so the file
// appears whole or not at all; when another process made it first, its file
// stays and is the one read. True when a key file now exists.
bool createKeyFile(const QByteArray& path, const QByteArray& folder) {
    Key fresh;
    if (RAND_bytes(fresh.data(), kKeyBytes) != 1)
        return false;

    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, fresh.data(), kKeyBytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.constData());
        return false;
    }
    bool made = ::link(temporary.constData(), path.constData()) == 0 || errno == EEXIST;
    const int linkError = made ? 0 : errno;
    ::unlink(temporary.constData());
    if (!made && (linkError == EPERM || linkError == ENOTSUP || linkError == EOPNOTSUPP)) {
        // A file system without hard links: create the file exclusively with
        // its final mode and write it in place.
        const int direct = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (direct < 0)
            return errno == EEXIST;
        made = writeAll(direct, fresh.data(), kKeyBytes) && ::fsync(direct) == 0;
        made = ::close(direct) == 0 && made;
        if (!made)
            ::unlink(path.constData());
    }
    if (made)
        syncFolder(folder);
    return made;
}

// The machine's key; with create, a missing key file is made first.
bool machineKey(Key& key, bool create) {
    const QString folder = MachineFolder();
    const QByteArray folderPath = QFile::encodeName(folder);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kProtectionKeyFile));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FdCloser file{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
        if (file.fd >= 0)
            return readKeyFile(file.fd, key);
        if (errno != ENOENT || !create || !createKeyFile(path, folderPath))
            return false;
    }
    return false;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The mark is sealed with every value, so a value of one form never opens
// as another.
const unsigned char* markBytes() { return reinterpret_cast<const unsigned char*>(kProtectedPrefix); }
int markSize() { return int(sizeof kProtectedPrefix - 1); }

} // namespace

bool IsProtected(const QString& text) { return text.startsWith(QLatin1String(kProtectedPrefix)); }

std::optional<QString> ProtectText(const QString& clear) {
    Key key;
    if (!machineKey(key, true))
        return std::nullopt;

    QByteArray plain = clear.toUtf8();
    QByteArray sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    auto* body = nonce + kNonceBytes;
    auto* tag = body + plain.size();
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context && RAND_bytes(nonce, kNonceBytes) == 1
                    && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
                    && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1
                    && EVP_EncryptUpdate(context.get(), nullptr, &length, markBytes(), markSize()) == 1
                    && EVP_EncryptUpdate(context.get(), body, &length, in, int(plain.size())) == 1
                    && EVP_EncryptFinal_ex(context.get(), body + length, &finalLength) == 1
                    && length + finalLength == plain.size()
                    && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    if (!ok)
        return std::nullopt;
    return QLatin1String(kProtectedPrefix) + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> UnprotectText(const QString& stored) {
    if (!IsProtected(stored))
        return stored;
    const QString encoded = stored.mid(markSize());
    // Anything but plain base64 (a blank, a letter from elsewhere) is damage.
    for (QChar c : encoded) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const QByteArray& sealed = decoded.decoded;
    const qsizetype bodySize = sealed.size() - kNonceBytes - kTagBytes;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const auto* body = nonce + kNonceBytes;
    QByteArray tag = sealed.right(kTagBytes);

    Key key;
    if (!machineKey(key, false))
        return std::nullopt;

    QByteArray plain(bodySize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
                    && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1
                    && EVP_DecryptUpdate(context.get(), nullptr, &length, markBytes(), markSize()) == 1
                    && EVP_DecryptUpdate(context.get(), out, &length, body, int(bodySize)) == 1
                    && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
                    // The tag is checked here: a wrong key or a changed byte fails.
                    && EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) == 1
                    && length + finalLength == bodySize;
    std::optional<QString> result;
    if (ok)
        result = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return result;
}

} // namespace tandrel
