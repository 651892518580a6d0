#include <chrono>
#include <cstdio>
#include <exception>

#include "engine/foundation/Exception.h"
#include "tools/demo_data/Generator.h"

// demo_data <output folder> <strings file>: makes the demo data set.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo_data <output folder> <English strings file>\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        const DemoData::SGenerateSummary summary = DemoData::Generate({argv[1], argv[2]});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("demo_data: %zu files, data %llu bytes, pack %llu bytes, %.2f s\n", summary.fileCount,
                    static_cast<unsigned long long>(summary.dataBytes),
                    static_cast<unsigned long long>(summary.packBytes), seconds);
        return 0;
    } catch (const DemoData::CGenerationError& error) {
        std::fprintf(stderr, "demo_data: refused %s\n", error.what());
    } catch (const Ostrel::CException& error) {
        std::fprintf(stderr, "demo_data: %s\n", error.GetMessage().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_data: %s\n", error.what());
    }
    return 1;
}
