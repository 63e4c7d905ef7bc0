-- Message texts of the quote board's screen and pages (written UTF-8 here,
-- stored in the Japanese code page by the build, after the shell's texts).
insert into message values
  ('MQTT_COL_SETTLEMENT_PRICE', '清算値'),
  ('MQTT_DAT_NEW_PAGENAME', 'ページ%d'),
  ('MQTT_MENU_NEWPAGE', '新規ページ'),
  ('MQTI_PAGE_RESITRCT', 'ページは%d個まで開くことができます。'),
  ('MQTI_INVALID_NAME', 'ページ名を入力してください。'),
  ('MQTI_FAIL_RENAME', 'ページ名を変更できません。'),
  ('MQTI_INVALID_WORKSPACE', 'ワークスペースのページ情報が正しくありません。'),
  ('MQTQ_CONFIRM_DELETE', 'ページ「%s」を削除しますか？'),
  ('MQTQ_CONFIRM_DELETEALL', 'ページのすべての行を削除しますか？'),
  ('MQTT_DCM_CAP_TITLE', 'データ選択'),
  ('MQTI_INPUT_PERIODTYPE', 'インターバルを選択してください。'),
  ('MQTI_INPUT_OUTOFRANGE', 'インターバルは1から200まで、参照期間は1から9999までの数値を入力してください。'),
  ('MQTT_PERIODTYPE_YEAR', '年'),
  ('MQTT_PERIODTYPE_MONTH', '月'),
  ('MQTT_PERIODTYPE_WEEK', '週'),
  ('MQTT_PERIODTYPE_DAY', '日'),
  ('MQTT_PERIODTYPE_MIN', '分'),
  ('MQTT_PERIODTYPE_TICK', 'ティック'),
  ('MQTT_PERIODTYPE_SECOND', '秒'),
  ('MQTT_COL_CAP_TITLE', '表示項目の設定'),
  ('MQTT_DAT_AVAILABLE_COL', '選択可能な項目'),
  ('MQTT_DAT_SELECTED_COL', '表示する項目'),
  ('MQTI_SELECT_COLUMN', '項目を選択してください。'),
  ('MQTI_INDICATOR_LIMITED', 'テクニカル指標は%d個まで表示できます。'),
  ('MQTT_DAT_PRICE', '現在値'),
  ('MQTT_COL_NODELETE', 'この項目は削除できません。'),
  ('MQTT_COL_NODELETE2', '現在値と前日終値の項目は削除できません。'),
  ('MQTT_ERR_QUERY_HISTORY', 'データサーバーに接続していないため、データを取得できません。');
-- The page settings dialog.
insert into message values
  ('MQTT_PAG_CAP_TITLE', 'ページ設定'),
  ('MQTT_PAG_CAP_GENERAL', '一般'),
  ('MQTT_PAG_CAP_FONT', 'フォント'),
  ('MQTT_PAG_CAP_COLOR', '色'),
  ('MQTT_PAG_CAP_GRID', 'グリッドライン'),
  ('MQTT_PAG_CAP_SORT', '並べ替え'),
  ('MQTT_DAT_NOT_SORT', '(並べ替えなし)'),
  ('MQTT_COL_BUYZONE', '買いゾーン'),
  ('MQTT_COL_SELLZONE', '売りゾーン'),
  ('MEEM_WRONGNAME', '名前に次の文字は使えません: %s'),
  ('MQTI_FAIL_SAVETEMPLATE', 'テンプレートを保存できませんでした。'),
  ('MQTI_INPUT_NEWNAME', '新しい名前を入力してください。'),
  ('MQTT_PAG_CAP_COLORSELECTWND', 'その他の色...');
-- The page name and page list dialogs.
insert into message values
  ('MQTT_QTE_DLGTITLE_RENAME', 'ページ名変更'),
  ('MQTI_INPUT_PORTFOLIO', 'ページ名を入力してください。'),
  ('MQTI_EXIST_PORTFOLIO', '同じ名前のページが既にあります。'),
  ('MQTT_DAT_SAVE', '保存'),
  ('MQTT_DAT_OPEN', '開く'),
  ('MQTI_INPUT_NAME', '名前を入力してください。');
-- Cell alerts and their mail.
insert into message values
  ('MQTT_ALERT_MS', 'アラート通知'),
  ('MQTT_ALERT_UP', '上限'),
  ('MQTT_ALERT_DOWN', '下限'),
  ('MQTT_ALERT_TIME', '時刻'),
  ('MQTT_ALERT_PAGE', 'ページ'),
  ('MQTT_ALERT_VALUE', '値'),
  ('MQTT_ERR_ALERT_MAIL_ADDRESS', 'アラートメールの送信先が設定されていません。');
-- Export and printing of a page.
insert into message values
  ('MQTI_FAIL_EXPORT', 'ファイル「%s」に書き出せませんでした。'),
  ('MQTI_FAIL_PRINT', '印刷できませんでした。');
-- The cell settings dialog.
insert into message values
  ('MQTT_CFM_CAP_TITLE', 'セル設定'),
  ('MQTT_CFM_CAP_GENERAL', '一般'),
  ('MQTT_CFM_CAP_ALERT', 'アラート'),
  ('MQTT_CFM_CAP_STYLE', 'スタイル'),
  ('MQTT_CELLTYPE_NUMBER', '数値'),
  ('MQTT_CELLTYPE_TEXT', 'テキスト'),
  ('MQTT_CELLTYPE_PERCENT', 'パーセント'),
  ('MQTT_CELLTYPE_CURRENCY', '通貨'),
  ('MQTT_CELLTYPE_DATE', '日付'),
  ('MQTT_CELLTYPE_TIME', '時刻'),
  ('MQTT_HALIGN_LEFT', '左揃え'),
  ('MQTT_HALIGN_RIGHT', '右揃え'),
  ('MQTT_HALIGN_CENTER', '中央揃え'),
  ('MQTT_DAT_TEXT_COLUMN', 'テキスト');
-- The print preview and its setup.
insert into message values
  ('MQTT_TITLE_PREVIEW', '印刷プレビュー'),
  ('MQTT_PREVIEW_NEXT', '次へ'),
  ('MQTT_PREVIEW_PREVIOUS', '前へ'),
  ('MQTT_PREVIEW_ZOOM', 'ズーム'),
  ('MQTT_PREVIEW_SETUP', '設定'),
  ('MQTT_PREVIEW_CLOSE', '閉じる'),
  ('MQTT_MENU_PRINT', '印刷');
-- The page's context menu.
insert into message values
  ('MQTT_MENU_PAGE_ENV', 'ページ設定'),
  ('MQTT_MENU_ADD_COLUMN', '列設定'),
  ('MQTT_MENU_INSERT_ROW', '行挿入'),
  ('MQTT_MENU_DELETE_ROW', '行削除'),
  ('MQTT_MENU_COPY_ROW', '行コピー'),
  ('MQTT_MENU_PASTE_ROW', '行貼り付け'),
  ('MQTT_MENU_ADDSYMBOL', '通貨ペア選択'),
  ('MQTT_MENU_DRAW_CHART', 'チャート'),
  ('MQTT_CLIPBOARD_CUT', '切り取り'),
  ('MQTT_CLIPBOARD_COPY', 'コピー'),
  ('MQTT_CLIPBOARD_PASTE', '貼り付け'),
  ('MQTT_MENU_INDICATOR_SHOWHIDE', '表示/非表示'),
  ('MQTT_MENU_DEFAULT_PAGE', '初期化'),
  ('MQTT_MENU_DDE', 'DDE'),
  ('MQTT_MENU_COPY_AS_DDE_LINK', 'DDEリンクとしてコピー'),
  ('MQTT_MENU_COPY_AS_DDE_WITH_HEADER', 'DDEリンクとしてコピー (見出し付き)'),
  ('MQTT_MENU_COPY_AS_CLIPBOARD_COPY', 'クリップボードへコピー'),
  ('MQTT_MENU_SAVE_TEMPLATE', 'テンプレート保存'),
  ('MQTT_MENU_APPLY_TEMPLATE', 'テンプレート適用');
