#include "main/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>

#include "common/io_error.hpp"
#include "platform/console.hpp"

namespace cli {

namespace {

// Standard output with a buffer of its own, keeping the error of a write that failed:
// by the time the stream reports the failure, errno may say something else.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        for (const char* at = pbase(); at < pptr();) {
            const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            // Nobody reads any more (`| head`): the end standard tools take, without a word.
            if (n < 0 && platform::reader_gone(errno)) platform::end_for_reader_gone();
            if (n < 0) {
                if (error_ == 0) error_ = errno;
                return false;
            }
            at += n;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace

int run_printing(std::ostream& out, std::ostream& err, const std::function<int()>& command, int failed_output) {
    // A write to a closed pipe fails with EPIPE instead of ending the process, so that
    // standard output's own buffer decides how it ends.
    platform::prepare_output();
    if (&out != &std::cout) {
        const int status = command();
        if (out.flush()) return status;
        err << "Error: the output could not be written.\n";
        return failed_output;
    }
    out.flush();
    DescriptorBuffer buffer(STDOUT_FILENO);
    std::streambuf* const previous = out.rdbuf(&buffer);
    const int status = command();
    out.flush();
    out.rdbuf(previous);
    if (buffer.error() == 0 && !out.fail()) return status;
    out.clear();
    err << "Error: the output could not be written: " << common::io_error_text(buffer.error()) << "\n";
    return failed_output;
}

}  // namespace cli
