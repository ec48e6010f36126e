/*
 * Funnels buffers, strings and file streams through one byte-wise update into the toolkit's
 * running hash. The digest is computed on demand and cached behind a flag, which new input or a
 * reset clears so that the next request computes it again.
 */
#include "MD5.h"

#include <QByteArrayView>

MD5::MD5()
{
    reset();
}

MD5::MD5(const void *input, unsigned long length)
{
    reset();
    update(input, length);
}

MD5::MD5(const std::string &str)
{
    reset();
    update(str);
}

MD5::MD5(std::ifstream &in)
{
    reset();
    update(in);
}

void MD5::reset()
{
    hash.reset();
    finished = false;
}

void MD5::update(const unsigned char *input, unsigned long length)
{
    // QByteArrayView takes at most qsizetype bytes at a time.
    const auto *p = reinterpret_cast<const char *>(input);
    // A length of 2^30 + 5 is added as 2^30 bytes and then 5; a length of 0 adds nothing.
    while (length > 0) {
        const unsigned long piece = length > (1ul << 30) ? (1ul << 30) : length;
        hash.addData(QByteArrayView(p, qsizetype(piece)));
        p += piece;
        length -= piece;
    }
    finished = false;
}

void MD5::update(const void *input, unsigned long length)
{
    update(static_cast<const unsigned char *>(input), length);
}

void MD5::update(const std::string &str)
{
    update(str.data(), str.size());
}

void MD5::update(std::ifstream &in)
{
    if (in.fail() || in.bad())
        return;
    char buffer[1024];
    while (!in.eof()) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and sets the fail bit, so the count, not the stream
        // state, tells how many bytes are valid: 1500 bytes arrive as 1024 and then 476.
        const std::streamsize got = in.gcount();
        if (got > 0)
            update(buffer, static_cast<unsigned long>(got));
        if (!in)
            break; // end of file or read error
    }
    in.close();
}

const unsigned char *MD5::digest()
{
    if (!finished) {
        finished = true;
        final();
    }
    return result;
}

std::string MD5::toString()
{
    return bytesToHexString(digest(), 16);
}

void MD5::final()
{
    // The toolkit finalises a copy of its state: later bytes continue the
    // message.
    const QByteArray d = hash.result();
    for (int i = 0; i < 16 && i < d.size(); ++i)
        result[i] = static_cast<unsigned char>(d[i]);
}

std::string MD5::bytesToHexString(const unsigned char *input, unsigned long length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned long i = 0; i < length; ++i) {
        // High half first, so the byte 0x3A becomes "3a".
        out += digits[input[i] >> 4];
        out += digits[input[i] & 0x0F];
    }
    return out;
}
