#pragma once

// MD5 digest (RFC 1321) of byte buffers, byte strings and file streams, as 16
// bytes or 32 lower-case hexadecimal characters. The compression itself is the
// toolkit's; this class keeps the running message, so bytes added after a
// digest continue the same message.

#include <QCryptographicHash>

#include <fstream>
#include <string>

class MD5 {
public:
    MD5();
    MD5(const void *input, unsigned long length);
    explicit MD5(const std::string &str);
    explicit MD5(std::ifstream &in);
    MD5(const MD5 &) = delete;
    MD5 &operator=(const MD5 &) = delete;

    void reset();
    void update(const unsigned char *input, unsigned long length);
    void update(const void *input, unsigned long length);
    void update(const std::string &str);
    // Adds the rest of the stream and closes its file. A stream that is
    // already failed adds nothing and stays open.
    void update(std::ifstream &in);

    // The digest of every byte added so far; valid while the object lives and
    // no later digest is taken.
    const unsigned char *digest();
    std::string toString();
    bool isFinished() const { return finished; }

    static std::string bytesToHexString(const unsigned char *input, unsigned long length);

private:
    void final();

    QCryptographicHash hash{QCryptographicHash::Md5};
    unsigned char result[16] = {};
    bool finished = false;
};
