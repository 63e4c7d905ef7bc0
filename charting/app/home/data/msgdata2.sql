-- Message texts of the shell by key (written UTF-8 here, stored in the
-- Japanese code page by the build).
create table message(key text, value text);
insert into message values
  ('RAZU_TICKER_CAPTION', 'ティッカー'),
  ('RAZU_MENUITEM_WORK_OFFLINE', 'オフライン作業'),
  ('RAZU_MENUITEM_WORK_ONLINE', 'オンライン作業'),
  ('MSBU_ERROR_AUTOORDER', '自動発注中のため、この操作はできません。'),
  ('MMNE_MESSAGE_REGISTE_OCX', 'コントロールを登録できませんでした。'),
  ('MEDD_PROGRESS_TITLE', '処理中'),
  ('MEDD_PROCESS_CANCELLED', '処理は取り消されました。');
