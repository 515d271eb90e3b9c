// The digest behind every signature and key: md5HexDigest must keep at least
// 0.8 of the throughput of OpenSSL's one-call digest on the same bytes.
#include "base/category/NSStringExtended.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

namespace {

std::string textOf(size_t size) {
    std::string text(size, 'a');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void BM_Md5HexDigest(benchmark::State& state) {
    std::string text = textOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(md5HexDigest(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EvpDigestMd5(benchmark::State& state) {
    std::string text = textOf(static_cast<size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Md5HexDigest)->Arg(100)->Arg(64 << 10);
BENCHMARK(BM_EvpDigestMd5)->Arg(100)->Arg(64 << 10);
BENCHMARK_MAIN();
