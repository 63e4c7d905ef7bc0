#pragma once
// hvcomm: the client of the market-data service.
//
// HVComm keeps the login information, sends the service's HTTP queries one
// at a time on a worker thread, and keeps the real-time connection (a
// hidden window of the UI thread). Every result comes back to one
// QlcNotifier on the UI thread as an event code with a payload:
//   0, 12, 13, 19  const RealTickData*      2   const SnapshotData*
//   4, 5, 14, 15, 22  const std::string* (HttpQueryResult: the requester
//                  text in 10 characters, "\n", the whole body)
//   6   const std::string* (LoginReplyData)  8, 11  const char* text
//   9   the server time in seconds, passed as the pointer value
//   7, 16, 20  null
// A receiver may delete the HVComm inside events 7 and 11.
#include <map>
#include <string>
#include <vector>

// Receives every event of the protocol library on the UI thread; the
// payload and what it points to are valid only during the call.
class QlcNotifier {
 public:
  virtual ~QlcNotifier() = default;
  virtual void Notify(int code, void* payload) = 0;
};

// Where the protocol library's log lines go.
class QLLog {
 public:
  virtual ~QLLog() = default;
  virtual void Log(const char* text) = 0;
};

enum QLCOMM_ERRORCODE {
  QLCOMM_LOGINERR_ALREADY_LOGGINED = 0,
  QLCOMM_LOGINERR_INVALID_UIDPW,
  QLCOMM_LOGINERR_CONNECT_FAIL,
  QLCOMM_LOGINERR_CORRUPTED_DATA,
  QLCOMM_LOGINERR_SERVERADDR_INVALID,
  QLCOMM_SVRERR_E1,
  QLCOMM_SVRERR_E2,
  QLCOMM_SVRERR_E3,
  QLCOMM_SVRERR_E4,
  QLCOMM_SVRERR_E5,
  QLCOMM_SVRERR_E6,
  QLCOMM_SVRERR_E7,
  QLCOMM_SVRERR_E8,
  QLCOMM_SVRERR_EE,
};

// The 17-character query key of a user id and password (both exactly 8
// characters, else empty); its row follows the current second.
std::string make_query_key(const char* userId, const char* password);

// Requesters travel as numbers of at most 10 digits: the number of a
// requester, and the requester of a number (null when unknown).
long hvcomm_requester_number(void* requester);
void* hvcomm_requester_of(long number);

class HVCommImpl;

class HVComm {
 public:
  explicit HVComm(QlcNotifier* receiver);
  ~HVComm();
  HVComm(const HVComm&) = delete;
  HVComm& operator=(const HVComm&) = delete;

  void set_logger(QLLog* logger);
  void set_login_info(const std::map<std::string, std::string>& info);
  void set_id_pw(const char* userId, const char* password);
  void set_proxy_info(std::string host, std::string port, std::string user, std::string password);

  void login(bool reconnect, int serverIndex);
  void logout();
  void add_interest(const std::string& symbol);
  void del_interest(const std::string& symbol);
  void del_all_interest();
  void get_snapshot(const std::string& symbol, bool itayose);
  const char* get_login_result(const char* key);
  int get_max_symbol_num();

  // Each query builds its URL here, queues it and returns at once; a
  // missing base URL throws std::runtime_error, a field value that would
  // change the query (",", "&", "#", a control character) throws
  // std::invalid_argument; then nothing is queued.
  void query_histdata(void* requester, const char* symbol, const char* dataType, std::vector<int>& points, bool bound,
                      long boundTime);
  void query_master(const std::string& command, const std::vector<std::string>& params, void* requester);
  void query_syminfo(void* requester, const std::string& command, const std::string& param);
  void query_stkprice(void* requester, const std::string& first, const std::string& second);
  void query_versionInfo(const std::string& command, const std::string& param);
  void query_ONCInformation(const std::string& command, const std::string& param);
  void request(const std::string& name, const std::vector<std::string>& params);
  void process_tasks();
  const char* getErrorMsg(QLCOMM_ERRORCODE code);

 private:
  HVCommImpl* impl_;
};
