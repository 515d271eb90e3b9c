// The song server's cipher must keep at least 0.8 of the throughput of
// OpenSSL's DES-ECB on the same 64 KiB, subkeys made once, measured in the
// same run.
#include "base/base64/SongCipher.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <vector>

namespace {

// 65,536 bytes make 8,192 whole blocks of 8. Both benchmarks rely on that: the block loop handles
// no remainder, and the OpenSSL side runs without padding.
constexpr size_t kBytes = 64 << 10;

// A fixed pattern (7, 138, 13, ...) that repeats every 256 bytes, so both ciphers get identical
// input on every run.
std::vector<uint8_t> payload() {
    std::vector<uint8_t> bytes(kBytes);
    for (size_t i = 0; i < kBytes; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    return bytes;
}

void BM_SongCipherBlockLoop(benchmark::State& state) {
    auto params = SongCipherParams::standard("qwhmtzka", SBoxNibbleOrder::HighBitLast);
    DesSubkeys subkeys;
    des_set_key(params, des_pack_key(params.key), subkeys, 0);
    auto bytes = payload();
    std::vector<uint8_t> out(kBytes);
    for (auto _ : state) {
        for (size_t at = 0; at < kBytes; at += 8) {
            uint64_t word;
            // Copying through a word avoids any alignment or aliasing trouble with the byte
            // buffers. The word takes the machine's own byte order, and the result is stored back
            // the same way.
            std::memcpy(&word, bytes.data() + at, 8);
            word = des_crypt_block(subkeys, word);
            std::memcpy(out.data() + at, &word, 8);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_EvpDesEcb(benchmark::State& state) {
    // OpenSSL 3 keeps single DES in the legacy provider. Loading a provider explicitly stops the
    // default one from loading by itself, so that is loaded by name as well.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    if (!cipher) {
        state.SkipWithError("DES-ECB is not available");
        return;
    }
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char key[8] = {'q', 'w', 'h', 'm', 't', 'z', 'k', 'a'};
    // The key is set once, outside the timing, as the subkeys are in the other benchmark. ECB
    // takes no IV, hence the null.
    EVP_EncryptInit_ex2(context, cipher, key, nullptr, nullptr);
    // With whole blocks and no padding, each update writes all its output and no final call is
    // needed. ECB carries nothing from block to block, so one context serves every iteration.
    EVP_CIPHER_CTX_set_padding(context, 0);
    auto bytes = payload();
    std::vector<uint8_t> out(kBytes);
    int length = 0;
    for (auto _ : state) {
        EVP_EncryptUpdate(context, out.data(), &length, bytes.data(), static_cast<int>(kBytes));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
}

} // namespace

BENCHMARK(BM_SongCipherBlockLoop);
BENCHMARK(BM_EvpDesEcb);

BENCHMARK_MAIN();
