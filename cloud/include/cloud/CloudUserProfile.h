/*
 * Keeps every entry as text, the date of birth included, so one that was not filled reads as an
 * empty string.
 */
#pragma once
// The profile texts of an answered user.

#include <string>

class CloudUserProfile {
 public:
  std::string firstName;
  std::string lastName;
  std::string sex;
  std::string mobile;
  std::string line1;
  std::string line2;
  std::string city;
  std::string state;
  std::string country;
  std::string pincode;
  std::string homeLandLine;
  std::string officeLandLine;
  std::string dateOfBirth;
};
