#pragma once
// Numbers, axis rulers, small statistics, angles and spreadsheet cell
// names of the chart library. Stateless.
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/geometry.h"

// base^n by repeated multiplication; 1 / base^|n| for negative n.
double GetPow(int base, int n);
// The nearest integer, halves away from zero.
int NumRoundInt(double x);
// Cut toward zero to max(decimals, 0) decimals.
double RoundDouble(double x, int decimals);
// Formatted at max(decimals, 0) decimals, halves away from zero; a result
// that is zero at that precision has no minus sign.
std::string Double2String(double x, int decimals);
// An optional sign, digits, an optional '.' and digits; 0 for a text with
// any other character.
double Atod(const char* text);
// x at decimals + 1 places (1 for negative decimals), keeping its sign.
double GetValidDouble(double x, int decimals);
int Fibonacci(int n);
// 1, 2, 3, 5, 8 ... up to `limit`; empty for a limit below 1.
void GetFibonacci(CArray<double, double>* out, int limit);

double GetSum(const CArray<double, double>& values);
double GetSqrtSum(const CArray<double, double>& values);
// 1 with the line fitted through (x, y); 0 for empty or unequal arrays or
// x values that are all the same.
int GetLeastSqrt1D(const CArray<double, double>& x, const CArray<double, double>& y, double& intercept,
                   double& slope);
// 0 for fewer than two values.
double GetStandardDev(const CArray<double, double>& values, int sample);
double GetStandardErr(const CArray<double, double>& values);

// Steps and labelled values of an axis; digits is the number of decimals
// shown, max and min the axis range.
double CalcRullerBase(double value, int digits, double step);
double CalcRullerValEx(double value, int digits, double step, double& out, double, double);
double CalcRullerVal(double value, int digits, double& out, double max, double min, int isSigned, int, int free);
double GetRullerVal(double value, int digits, double& out, double max, double min, int isSigned, int, int free);
double GetRullerValEx(double value, int digits, double step, double& out, double limit, double alternative);

double TransD2R(double degrees);
double TransR2D(double radians);
// Angle in degrees 0-360 and length from `from` to `to`, y scaled.
void GetAngle2Point(const CPoint& from, const CPoint& to, int yFactor, double& angle, double& length);

// "0", "." and `decimals` zeros, then "_ ".
int GetNumFormat4Excel(int decimals, std::string& out);
// Appends the A1 name (columns 1-256, rows 1-65536): 1, else 0.
int GetCellName4Excel(int column, int row, std::string& out);
