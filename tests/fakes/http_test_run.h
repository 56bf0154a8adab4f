#pragma once
// Running service coroutines in tests. QCoro::waitFor (test::run) never
// returns when the task raises, so tests of raising calls go through these:
// an exception becomes a value or a test failure instead of a hang.
#include <exception>
#include <optional>
#include <utility>

#include <QCoroTask>

#include <gtest/gtest.h>

#include "services/shared_http_service.h"
#include "support/test_support.h"

namespace brelo::test {

namespace http_run_detail {
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::optional<HttpError>* error, bool* other) {
  try {
    co_return co_await std::move(task);
  } catch (const HttpError& e) {
    *error = e;
  } catch (...) {
    *other = true;
  }
  co_return std::nullopt;
}
}  // namespace http_run_detail

// The error the task raised, or none when it returned.
template <typename T>
std::optional<HttpError> errorOf(QCoro::Task<T>&& task) {
  std::optional<HttpError> error;
  bool other = false;
  run(http_run_detail::catching(std::move(task), &error, &other));
  EXPECT_FALSE(other) << "an exception other than HttpError";
  return error;
}

// The task's result; an exception fails the test and gives T{}.
template <typename T>
T runOk(QCoro::Task<T>&& task) {
  std::optional<HttpError> error;
  bool other = false;
  std::optional<T> out = run(http_run_detail::catching(std::move(task), &error, &other));
  EXPECT_FALSE(error) << (error ? error->what() : "");
  EXPECT_FALSE(other) << "an unexpected exception";
  return out ? std::move(*out) : T{};
}

}  // namespace brelo::test
