// MD5 message digests (RFC 1321) and MD5Mod, the same algorithm from other initial state words.
#pragma once
#include <cstdint>
#include <string>

struct MD5_CTX {
    std::uint32_t state[4];
    std::uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
};

class MD5 {
public:
    virtual ~MD5() = default;
    virtual void MD5Init(MD5_CTX* context);
    void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length);
    void MD5Final(unsigned char digest[16], MD5_CTX* context);

protected:
    static void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);
    static void Encode(unsigned char* output, const std::uint32_t* input, unsigned int length);
    static void Decode(std::uint32_t* output, const unsigned char* input, unsigned int length);
};

class MD5Mod : public MD5 {
public:
    void MD5Init(MD5_CTX* context) override;
};

class md5wrapper {
public:
    md5wrapper();
    ~md5wrapper();
    md5wrapper(const md5wrapper&) = delete;
    md5wrapper& operator=(const md5wrapper&) = delete;

    // 32 lower-case hexadecimal digits of the file's bytes, or "-1" when it cannot be opened.
    std::string getHashFromFile(const std::string& path);
    static std::string convToString(const unsigned char digest[16]);

private:
    MD5* md5_;
};

class md5modwrapper {
public:
    md5modwrapper();
    ~md5modwrapper();
    md5modwrapper(const md5modwrapper&) = delete;
    md5modwrapper& operator=(const md5modwrapper&) = delete;

    // The MD5Mod digest of the text's UTF-16LE bytes, as 32 lower-case hexadecimal digits.
    std::wstring getHashFromWString(const std::wstring& text);
    std::wstring hashit(const std::wstring& text);
    static std::wstring convToWString(const unsigned char digest[16]);

private:
    MD5Mod* md5_;
};
